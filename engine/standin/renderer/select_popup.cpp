// A select's list of options: opened by a click on the select, painted below it (it may reach
// past the view's edges) into a frame of its own, which the browser process hands to its client
// as the engine's popup. A press on the list chooses an option; a press anywhere else closes it.
#include "standin/channel/input_event.h"
#include "standin/renderer/hit_test.h"
#include "standin/renderer/renderer.h"
#include "standin/renderer/script_context.h"

namespace standin {
namespace {

constexpr int kOptionHeight = 20;

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '&') {
      out += "&amp;";
    } else {
      out += c;
    }
  }
  return out;
}

// The list as a page of its own: one row per option, the shown one marked.
std::string ListDocument(const Element& select) {
  const Element* shown = ShownOption(select);
  std::string html = "<html><body style=\"background: #ffffff\">";
  for (const Element* option : OptionsOf(select)) {
    html += std::string("<div style=\"height: ") + std::to_string(kOptionHeight) + "px; background: " +
            (option == shown ? "#3399ff" : "#ffffff") + "\">" + Escaped(option->InnerText()) + "</div>";
  }
  return html + "</body></html>";
}

}  // namespace

void Renderer::OpenPopup(const Element& select) {
  int box[4] = {};
  const size_t count = OptionsOf(select).size();
  if (hidden_ || count == 0 || !BoxOf(*page_, select, width_, box) || box[2] <= 0) return;
  std::unique_ptr<Page> list = ParsePage(ListDocument(select));
  PaintedFrame frame = PaintPage(*list, url_, box[2], static_cast<int>(count) * kOptionHeight, false, nullptr);
  if (frame.pixels.empty() || !popupOutput_.Write(frame)) return;
  popupSelect_ = select.index;
  popupRect_[0] = box[0];
  popupRect_[1] = box[1] + box[3];
  popupRect_[2] = frame.width;
  popupRect_[3] = frame.height;
  channel_.Send(MessageType::kPopup, Writer()
                                         .Int(1)
                                         .Int(popupRect_[0])
                                         .Int(popupRect_[1])
                                         .Int(popupRect_[2])
                                         .Int(popupRect_[3])
                                         .Text(popupOutput_.name())
                                         .bytes());
}

void Renderer::ClosePopup() {
  if (popupSelect_ == -2) return;
  popupSelect_ = -2;
  channel_.Send(MessageType::kPopup, Writer().Int(0).Int(0).Int(0).Int(0).Int(0).Text(std::string()).bytes());
}

bool Renderer::PopupPress(const InputEvent& event) {
  if (popupSelect_ == -2 || event.b != 0) return false;  // only presses, while a list is open
  Element* select = page_ ? page_->Node(popupSelect_) : nullptr;
  const int64_t row = (event.y - popupRect_[1]) / kOptionHeight;
  const bool onList = event.x >= popupRect_[0] && event.x < popupRect_[0] + popupRect_[2] &&
                      event.y >= popupRect_[1] && event.y < popupRect_[1] + popupRect_[3];
  ClosePopup();
  if (!onList || !select) return false;
  std::vector<Element*> options = OptionsOf(*select);
  if (row < 0 || row >= static_cast<int64_t>(options.size())) return true;
  for (Element* option : options) option->attributes.erase("selected");
  Element* chosen = options[row];
  chosen->attributes["selected"] = "";
  // The page hears the choice as it hears a chosen file: the value set, then "change".
  std::string value = chosen->attributes.count("value") ? chosen->Attribute("value") : chosen->InnerText();
  if (script()) script()->DeliverFile(select->index, value);
  Paint(true);
  return true;
}

}  // namespace standin

// Page input in the render process: hit tests, hover, buttons with their click counts, the
// wheel on both axes, keys and focus, as the page's DOM events.
#include <string>

#include "standin/channel/input_event.h"
#include "standin/renderer/hit_test.h"
#include "standin/renderer/renderer.h"
#include "standin/renderer/script_context.h"

namespace standin {
namespace {

// Engine event flags.
constexpr int64_t kShift = 2, kControl = 4, kAlt = 8;

std::string Flag(bool on) { return on ? "true" : "false"; }

// The result is JSON text that the script side reads as the event's fields. Only numbers and true
// or false are inserted, so nothing needs escaping. The deltas are filled for the wheel alone,
// because `a` and `b` mean something else in other kinds: in a click they carry the button and the
// up flag.
std::string MouseInit(const InputEvent& event, int64_t button, int64_t detail) {
  return "{\"bubbles\":true,\"cancelable\":true,\"clientX\":" + std::to_string(event.x) +
         ",\"clientY\":" + std::to_string(event.y) + ",\"button\":" + std::to_string(button) +
         ",\"detail\":" + std::to_string(detail) + ",\"shiftKey\":" + Flag(event.modifiers & kShift) +
         ",\"ctrlKey\":" + Flag(event.modifiers & kControl) + ",\"altKey\":" + Flag(event.modifiers & kAlt) +
         ",\"deltaX\":" + std::to_string(event.kind == InputKind::kWheel ? event.a : 0) +
         ",\"deltaY\":" + std::to_string(event.kind == InputKind::kWheel ? event.b : 0) + "}";
}

// Only one of the two codes is ever filled. With `b` 65, a KEYEVENT_CHAR gives keyCode 0 and
// charCode 65, while the other key types give keyCode 65 and charCode 0.
std::string KeyInit(const InputEvent& event) {
  const bool character = event.a == KEYEVENT_CHAR;
  return "{\"bubbles\":true,\"cancelable\":true,\"keyCode\":" + std::to_string(character ? 0 : event.b) +
         ",\"charCode\":" + std::to_string(character ? event.b : 0) + ",\"shiftKey\":" +
         Flag(event.modifiers & kShift) + ",\"ctrlKey\":" + Flag(event.modifiers & kControl) +
         ",\"altKey\":" + Flag(event.modifiers & kAlt) + "}";
}

const char* KeyType(int64_t type) {
  switch (type) {
    case KEYEVENT_RAWKEYDOWN:
    case KEYEVENT_KEYDOWN:
      return "keydown";
    case KEYEVENT_KEYUP:
      return "keyup";
    default:
      return "keypress";
  }
}

}  // namespace

// Events go out in the order the page expects, and AfterTurn runs once at the end, whatever the
// kind. Without a script, a page or a decodable payload nothing is sent and AfterTurn is skipped.
void Renderer::Input(const std::string& payload) {
  InputEvent event;
  if (!script() || !page_ || !event.Decode(payload)) return;
  switch (event.kind) {
    case InputKind::kMove:
      // Hover goes first, so the page gets mouseout and mouseover before the mousemove on the new
      // element.
      Hover(event, HitIndex(event));
      script()->Dispatch(HitIndex(event), "mouse", "mousemove", MouseInit(event, 0, 0));
      break;
    case InputKind::kLeave:
      Hover(event, -2);
      break;
    case InputKind::kClick:
      Click(event);
      break;
    case InputKind::kWheel:
      script()->Dispatch(HitIndex(event), "wheel", "wheel", MouseInit(event, 0, 0));
      break;
    case InputKind::kKey: {
      const Element* focused = FocusedElement();
      script()->Dispatch(focused ? focused->index : -1, "key", KeyType(event.a), KeyInit(event));
      break;
    }
    case InputKind::kFocus:
      script()->Dispatch(-1, "focus", event.a ? "focusin" : "focusout", "{\"bubbles\":true}");
      break;
    case InputKind::kCaptureLost:
      // Forgetting the pressed element means that a release arriving later gives a mouseup but no
      // click.
      pressed_ = -2;
      script()->Dispatch(-1, "mouse", "lostpointercapture", "{\"bubbles\":true}");
      break;
  }
  AfterTurn();
}

// A point that hits no element counts as the document (-1). The result is never -2 for a miss,
// which keeps "over the document" apart from "mouse has left".
int Renderer::HitIndex(const InputEvent& event) const {
  const Element* element = HitTest(*page_, static_cast<int>(event.x), static_cast<int>(event.y), width_);
  return element ? element->index : -1;
}

const Element* Renderer::FocusedElement() const { return page_ ? page_->Node(focused_) : nullptr; }

// The element under the mouse changes (-2: none, the mouse left the view).
void Renderer::Hover(const InputEvent& event, int index) {
  // Moving within one element sends nothing. Going from 5 to 8 sends mouseout to 5, then mouseover
  // to 8. Leaving sends only the mouseout, and coming back sends only the mouseover, since -2 is
  // no target.
  if (index == hovered_) return;
  if (hovered_ != -2) script()->Dispatch(hovered_, "mouse", "mouseout", MouseInit(event, 0, 0));
  hovered_ = index;
  if (hovered_ != -2) script()->Dispatch(hovered_, "mouse", "mouseover", MouseInit(event, 0, 0));
}

void Renderer::Click(const InputEvent& event) {
  const int index = HitIndex(event);
  // DOM numbering: 0 left, 1 middle, 2 right.
  const int64_t button = event.a == MBT_MIDDLE ? 1 : event.a == MBT_RIGHT ? 2 : 0;
  const bool up = event.b != 0;
  if (!up) {
    pressed_ = index;
    script()->Dispatch(index, "mouse", "mousedown", MouseInit(event, button, event.c));
    if (event.c == 2) script()->Dispatch(index, "mouse", "dblclick", MouseInit(event, button, 2));
    return;
  }
  script()->Dispatch(index, "mouse", "mouseup", MouseInit(event, button, event.c));
  // Compared before the reset below. HitIndex gives no -2, so a release with no press before it
  // can never match.
  const bool sameTarget = pressed_ == index;
  pressed_ = -2;
  if (!sameTarget || button != 0) return;
  // A left press and release on the same element: a click, and its default action.
  const bool proceed = script()->Dispatch(index, "mouse", "click", MouseInit(event, 0, 1));
  // Dispatch also answers false when the hook call fails, so the default action then stays away
  // just as when the page cancels the click.
  const Element* element = page_->Node(index);
  if (proceed && element) Activate(*element);
}

}  // namespace standin

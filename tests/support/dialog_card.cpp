/*
 * Reads a laid-out dialog by the places of its controls and by its pixels. DrawnText recovers what
 * a label shows by painting the dialog again with each candidate text and comparing the label's
 * area with the given surface. CutsOf supplies such candidates for shortened texts, and
 * NamesThePathInItsMiddle judges the text that was found. The repainting changes the live label
 * for a while, so it belongs on the UI thread.
 */
#include "support/dialog_card.h"

#include <memory>

#include "support/focus_ring.h"
#include "ui/controls/label/label.h"
#include "ui/core/box/box.h"
#include "ui/core/global_resources.h"
#include "ui/core/window/window.h"
#include "ui/render/render_context.h"
#include "ui/render/render_factory.h"
#include "ui/render/text/ellipsis.h"

namespace testing_support {

namespace {

// Whether the two images show the same colours in the area (alpha aside: a picture of the screen
// has none).
bool SameColours(const PixelImage& a, const PixelImage& b, const RECT& area) {
  // The right and bottom edges are exclusive, as in every RECT here. The mask drops the top byte:
  // 0xFF102030 equals 0x00102030.
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if ((a.At(x, y) & 0xFFFFFF) != (b.At(x, y) & 0xFFFFFF)) return false;
    }
  }
  return true;
}

// The window's controls painted over the area into a surface of the given size, as the window
// paints them.
PixelImage PaintedArea(ui::Control* root, ui::IRenderContext* render, const RECT& area) {
  // The same context serves one candidate after another, so the pixels of the text before must go
  // first.
  render->Clear();
  render->SetClip(area);
  root->Paint(render, area);
  root->PaintChildren(render, area);
  render->ClearClip();
  // GDI may hold drawing calls back in a batch; they must be done before the bits are read
  // directly.
  GdiFlush();
  return CopyPixels(static_cast<const uint8_t*>(render->GetBits()), render->GetWidth(), render->GetHeight(),
                    render->GetWidth() * 4);
}

}  // namespace

// A missing root, a root that is no box or a missing first child gives an empty rectangle, with
// which InCard is false for every control.
RECT DialogCard::Card() const {
  auto* root = dynamic_cast<ui::Box*>(dialog_->GetRoot());
  ui::Control* card = root ? root->GetItemAt(0) : nullptr;
  return card ? card->GetPos() : RECT{0, 0, 0, 0};
}

RECT DialogCard::Place(const wchar_t* name) const {
  ui::Control* control = dialog_->FindControlByName(name);
  return control && control->IsVisible() ? ShownPlace(control) : RECT{0, 0, 0, 0};
}

// A control that touches the card's edge counts as inside; an empty place, as a hidden control
// has, does not.
bool DialogCard::InCard(const wchar_t* name) const {
  const RECT place = Place(name);
  const RECT card = Card();
  return place.right > place.left && place.bottom > place.top && place.left >= card.left && place.top >= card.top &&
         place.right <= card.right && place.bottom <= card.bottom;
}

std::optional<std::wstring> DialogCard::DrawnText(const wchar_t* name, const PixelImage& surface,
                                                  const std::vector<std::wstring>& texts) const {
  auto* label = dynamic_cast<ui::LabelTemplate<ui::Control>*>(dialog_->FindControlByName(name));
  ui::Control* root = dialog_->GetRoot();
  const RECT place = Place(name);
  // An empty place has to end here: SameColours would compare no pixel and accept the first text.
  if (!label || !root || IsRectEmpty(&place) || place.right > surface.width || place.bottom > surface.height) {
    return std::nullopt;
  }
  // The second surface has the size of the given one, so the same x and y name the same pixel in
  // both.
  std::unique_ptr<ui::IRenderContext> render(ui::GlobalResources::GetRenderFactory()->CreateRenderContext());
  if (!render || !render->Resize(surface.width, surface.height, true)) return std::nullopt;
  const std::wstring shown = label->GetText();
  const UINT style = label->GetTextStyle();
  // Each text drawn whole: one that does not fit must not be cut back to what the label drew.
  label->SetTextStyle(style & ~DT_END_ELLIPSIS);
  std::optional<std::wstring> drawn;
  // The order of the texts matters when two of them paint alike: the earlier one is returned.
  for (const std::wstring& text : texts) {
    label->SetText(text);
    if (SameColours(PaintedArea(root, render.get(), place), surface, place)) {
      drawn = text;
      break;
    }
  }
  // The loop is left by break, not return, so that the label gets its own text and style back
  // whether or not a text matched.
  label->SetText(shown);
  label->SetTextStyle(style);
  return drawn;
}

// The room is counted in characters instead of pixels, so no font is needed. Neighbouring rooms
// often give the same cut, which is kept once.
std::vector<std::wstring> CutsOf(const std::wstring& text) {
  std::vector<std::wstring> cuts;
  const size_t length = ui::WithoutIsolateMarks(text).size();
  for (size_t room = 0; room <= length; ++room) {
    std::wstring cut = ui::CutWithEllipsis(text, [room](const std::wstring& shown) { return shown.size() <= room; });
    if (cuts.empty() || cuts.back() != cut) cuts.push_back(std::move(cut));
  }
  return cuts;
}

::testing::AssertionResult NamesThePathInItsMiddle(const std::wstring& drawn, const std::wstring& message,
                                                  const std::wstring& path, size_t start, size_t end) {
  // Example: for the message "In %ls now", a drawn "In C:\a…\game now" leaves "C:\a…\game" as the
  // named path, with 4 characters before the cut and 5 after it; start 3 and end 5 accept it.
  const size_t slot = message.find(L"%ls");
  if (slot == std::wstring::npos) return ::testing::AssertionFailure() << "the message has no place for the path";
  const std::wstring before = message.substr(0, slot);
  const std::wstring after = message.substr(slot + 3);
  const auto failure = [&drawn](const char* what) {
    return ::testing::AssertionFailure() << what << ": " << ::testing::PrintToString(drawn);
  };
  // The length check keeps start and end from sharing characters and the subtractions below from
  // wrapping around.
  if (drawn.size() < before.size() + after.size() || drawn.compare(0, before.size(), before) != 0) {
    return failure("not the message's start");
  }
  if (drawn.compare(drawn.size() - after.size(), after.size(), after) != 0) return failure("not the message's end");
  const std::wstring named = drawn.substr(before.size(), drawn.size() - before.size() - after.size());
  // Compared whole first, so a path that itself holds "…" is not taken for a cut one.
  if (named == path) return ::testing::AssertionSuccess();
  const size_t cut = named.find(L'\u2026');
  if (cut == std::wstring::npos) return failure("neither the whole path nor a cut of it");
  const std::wstring tail = named.substr(cut + 1);
  // When the path is shorter than the part before the cut, the comparison is unequal and fails as
  // well.
  if (named.compare(0, cut, path, 0, cut) != 0 || path.size() < tail.size() ||
      path.compare(path.size() - tail.size(), tail.size(), tail) != 0) {
    return failure("the path's start and end are not the path's");
  }
  if (cut < start || tail.size() < end) return failure("too little of the path's start or end");
  return ::testing::AssertionSuccess();
}

bool IsPlain(const PixelImage& image, const RECT& area) {
  // Read before the loops, so the area's top left corner must lie in the image. Unlike
  // SameColours, this compares all 32 bits.
  const uint32_t first = image.At(area.left, area.top);
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (image.At(x, y) != first) return false;
    }
  }
  return true;
}

}  // namespace testing_support

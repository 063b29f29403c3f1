#include "support/dialog_card.h"

#include "ui/controls/label/label.h"
#include "ui/core/box/box.h"
#include "ui/core/window/window.h"
#include "ui/render/render_context_gdiplus.h"

namespace testing_support {

RECT DialogCard::Card() const {
  auto* root = dynamic_cast<ui::Box*>(dialog_->GetRoot());
  ui::Control* card = root ? root->GetItemAt(0) : nullptr;
  return card ? card->GetPos() : RECT{0, 0, 0, 0};
}

RECT DialogCard::Place(const wchar_t* name) const {
  ui::Control* control = dialog_->FindControlByName(name);
  return control && control->IsVisible() ? control->GetPos() : RECT{0, 0, 0, 0};
}

bool DialogCard::InCard(const wchar_t* name) const {
  const RECT place = Place(name);
  const RECT card = Card();
  return place.right > place.left && place.bottom > place.top && place.left >= card.left && place.top >= card.top &&
         place.right <= card.right && place.bottom <= card.bottom;
}

std::wstring DialogCard::ShownText(const wchar_t* name) const {
  auto* label = dynamic_cast<ui::LabelTemplate<ui::Control>*>(dialog_->FindControlByName(name));
  auto* render = dynamic_cast<ui::RenderContext_GdiPlus*>(dialog_->GetRenderContext());
  if (!label || !render) return std::wstring();
  RECT room = label->GetPos();
  const RECT padding = label->GetTextPadding();
  room.left += padding.left;
  room.top += padding.top;
  room.right -= padding.right;
  room.bottom -= padding.bottom;
  return render->ShownText(room, label->GetText(), label->GetFont(), label->GetTextStyle());
}

bool IsPlain(const PixelImage& image, const RECT& area) {
  const uint32_t first = image.At(area.left, area.top);
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (image.At(x, y) != first) return false;
    }
  }
  return true;
}

}  // namespace testing_support

#include "ui/core/box/box.h"

#include "ui/core/window/window.h"

namespace ui {

Box::Box() = default;

Box::~Box() {
  for (Control* item : items_) delete item;
}

void Box::SetWindowAndParent(Window* window, Box* parent, bool init) {
  for (Control* item : items_) item->SetWindowAndParent(window, this, init);
  Control::SetWindowAndParent(window, parent, init);
}

bool Box::Add(Control* control) {
  if (!control) return false;
  if (window_) {
    control->SetWindowAndParent(window_, this, true);
    Window* window = window_;
    control->FindControl([window](Control* c, void* data) { return window->RegisterControlName(c, data); }, nullptr, 0);
  } else {
    control->SetWindowAndParent(nullptr, this, false);
  }
  if (IsVisible()) {
    Arrange();
  } else {
    control->SetInternVisible(false);
  }
  items_.push_back(control);
  return true;
}

Control* Box::FindControl(const FindControlCallback& callback, void* data, UINT flags, POINT scroll_pos) {
  if ((flags & kFindVisible) && !IsVisible()) return nullptr;
  if ((flags & kFindEnabled) && !IsEnabled()) return nullptr;
  if ((flags & kFindHitTest) && (!data || !PtInRect(&pos_, *static_cast<const POINT*>(data)))) return nullptr;
  if (flags & kFindMeFirst) {
    if (Control* found = Control::FindControl(callback, data, flags)) return found;
  }
  const bool top_first = (flags & kFindTopFirst) != 0;
  const size_t count = items_.size();
  for (size_t i = 0; i < count; ++i) {
    Control* item = items_[top_first ? count - 1 - i : i];
    Control* found = nullptr;
    if (flags & kFindHitTest) {
      POINT point = *static_cast<const POINT*>(data);
      point.x += scroll_pos.x;
      point.y += scroll_pos.y;
      found = item->FindControl(callback, &point, flags);
    } else {
      found = item->FindControl(callback, data, flags);
    }
    if (found) return found;
  }
  if (flags & kFindMeFirst) return nullptr;
  return Control::FindControl(callback, data, flags);
}

}  // namespace ui

/*
 * Searches the control tree from a box downwards and finds the nearest selectable list item.
 * FindControl() first rejects the box by the flags, then asks the children through
 * FindInChildren(), and asks the box itself before or after them. For a hit test, data must point
 * to a POINT; otherwise it is passed on untouched.
 */
#include "ui/core/box/box.h"
#include "ui/core/box/selectable_list_item.h"

namespace ui {

namespace {

constexpr UINT kVisibleOnly = 0x1;
constexpr UINT kEnabledOnly = 0x2;
constexpr UINT kHitTest = 0x4;
constexpr UINT kTopFirst = 0x8;
constexpr UINT kSelfFirst = 0x80000000;

bool IsSelectable(const Control* child) {
  return dynamic_cast<const SelectableListItem*>(child) && child->IsVisible() &&
         child->IsEnabled();
}

}  // namespace

Control* Box::FindControl(const FindControlCallback& callback, void* data, UINT flags, POINT offset) {
  if ((flags & kVisibleOnly) && !IsVisible()) return nullptr;
  if ((flags & kEnabledOnly) && !IsEnabled()) return nullptr;
  if (flags & kHitTest) {
    const RECT pos = GetPos(true);
    if (!PtInRect(&pos, *static_cast<const POINT*>(data))) return nullptr;
    // With mouse children off, the box answers for its whole area and the children are not asked.
    if (!mouse_child_enabled_) return Control::FindControl(callback, data, flags);
  }
  if (flags & kSelfFirst) {
    if (Control* self = Control::FindControl(callback, data, flags)) return self;
  }
  if (Control* found = FindInChildren(callback, data, flags, offset)) return found;
  // The box was already asked above, so it is not asked twice.
  if (flags & kSelfFirst) return nullptr;
  return Control::FindControl(callback, data, flags);
}

// A child found by a hit test counts only when it is float or the point lies in the padded
// content: a child that reaches into the padding is not hit there.
Control* Box::FindInChildren(const FindControlCallback& callback, void* data, UINT flags,
                             POINT offset) {
  const RECT content = GetPaddingPos();
  const bool hit_test = (flags & kHitTest) != 0;
  POINT point{0, 0};
  POINT child_point{0, 0};
  if (hit_test) {
    point = *static_cast<const POINT*>(data);
    // The offset moves the point for the children alone: point (10, 10) with offset (0, 50) asks
    // them at (10, 60), while the padding test below keeps (10, 10).
    child_point = POINT{point.x + offset.x, point.y + offset.y};
  }
  void* child_data = hit_test ? &child_point : data;
  const int count = static_cast<int>(items_.size());
  for (int i = 0; i < count; ++i) {
    // Backwards order finds the child painted on top first.
    Control* child = items_[(flags & kTopFirst) ? count - 1 - i : i];
    Control* found = child->FindControl(callback, child_data, flags, POINT{0, 0});
    if (!found) continue;
    if (!hit_test || found->IsFloat() || PtInRect(&content, point)) return found;
  }
  return nullptr;
}

int Box::FindSelectable(int index, bool forward) const {
  const int count = GetCount();
  if (count == 0) return -1;
  // An index outside the list starts at the nearest end.
  const int start = index < 0 ? 0 : (index >= count ? count - 1 : index);
  if (forward) {
    for (int i = start; i < count; ++i) {
      if (IsSelectable(items_[i])) return i;
    }
    return -1;
  }
  for (int i = start; i >= 0; --i) {
    if (IsSelectable(items_[i])) return i;
  }
  // Nothing at or before start, so the search goes forward: from 2 with just item 4 selectable, it
  // answers 4.
  return FindSelectable(0, true);
}

}  // namespace ui

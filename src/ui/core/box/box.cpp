/*
 * Keeps an ordered list of child controls and passes window, visibility, enabled state, painting
 * and image-cache calls down to them, while the layout object decides sizes and places.
 * EstimateSize() caches its result until the re-estimate flag is set, and SetPos() gives the
 * layout the rectangle less its padding. Moving or removing a child, or adding one to a visible
 * box, requests a layout through Arrange(). While auto_destroy_ is on, removed children go through
 * DestroyChild(), which deletes them at once or hands them to the window.
 */
#include "ui/core/box/box.h"

#include <algorithm>

#include "ui/core/box/layout_values.h"
#include "ui/core/window/window.h"

namespace ui {

Box::Box(Layout* layout) : layout_(layout) { layout_->SetOwner(this); }

Box::~Box() {
  // With the delay off, DestroyChild() deletes the children directly instead of queueing them in
  // the window.
  delayed_destroy_ = false;
  // A dying box destroys its children at once and asks for no layout.
  DestroyAllChildren();
  code_bubbled_handlers_.clear();
  items_.clear();
  layout_.reset();
  markup_bubbled_handlers_.clear();
}

void Box::SetWindowAndParent(Window* window, Box* parent, bool init) {
  for (Control* child : items_) child->SetWindowAndParent(window, this, init);
  Control::SetWindowAndParent(window, parent, init);
}

SIZE Box::EstimateSize(SIZE available) {
  SIZE size{GetFixedWidth(), GetFixedHeight()};
  // -2 stands for "auto"; when neither side is auto, the children are not asked.
  if (size.cx != -2 && size.cy != -2) return size;
  // The cached size is returned whatever available is now, so a new available size counts only
  // once the flag is set.
  if (!IsReEstimateSize()) return estimated_size_;

  const RECT padding = layout_->GetPadding();
  // The padding comes off here and SizeByChild() adds it back: a width of 200 with 10 on either
  // side asks the children with 180.
  available.cx -= padding.left + padding.right;
  available.cy -= padding.top + padding.bottom;
  const SIZE by_children = layout_->SizeByChild(items_, available);
  if (size.cx == -2) size.cx = by_children.cx;
  if (size.cy == -2) size.cy = by_children.cy;

  // A visible auto-sized child that must be asked again makes this box ask again too.
  SetReEstimateSize(std::any_of(items_.begin(), items_.end(), [](const Control* child) {
    return child->IsVisible() && child->IsReEstimateSize() &&
           (child->GetFixedWidth() == -2 || child->GetFixedHeight() == -2);
  }));
  estimated_size_ = size;
  return size;
}

void Box::SetPos(RECT rect) {
  Control::SetPos(rect);
  const RECT padding = layout_->GetPadding();
  rect.left += padding.left;
  rect.top += padding.top;
  rect.right -= padding.right;
  rect.bottom -= padding.bottom;
  if (!items_.empty()) layout_->ArrangeChild(items_, rect);
}

void Box::SetInternVisible(bool visible) {
  Control::SetInternVisible(visible);
  // Children get the resulting IsVisible() rather than the argument, since the box may still be
  // hidden for its other reason.
  for (Control* child : items_) child->SetInternVisible(IsVisible());
}

void Box::SetVisible(bool visible) {
  Control::SetVisible(visible);
  for (Control* child : items_) child->SetInternVisible(IsVisible());
}

void Box::SetEnabled(bool enabled) {
  if (enabled == IsEnabled()) return;
  Control::SetEnabled(enabled);
  // Children take the same value even if they were set differently on their own before.
  for (Control* child : items_) child->SetEnabled(enabled);
  Invalidate();
}

AttributeResult Box::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (layout_->SetAttribute(name, value)) return AttributeResult::Applied();
  if (name == L"mousechild") {
    SetMouseChildEnabled(value == L"true");
    return AttributeResult::Applied();
  }
  return Control::SetAttribute(name, value);
}

void Box::PaintChildren(IRenderContext* context, const RECT& paint_rect) {
  RECT overlap;
  const RECT pos = GetPos(true);
  // Nothing is painted when the dirty rectangle misses the box; overlap is needed just for the
  // call.
  if (!IntersectRect(&overlap, &paint_rect, &pos)) return;
  for (Control* child : items_) {
    if (child->IsVisible()) child->AlphaPaint(context, paint_rect);
  }
}

void Box::AttachCachedBkImage() {
  Control::AttachCachedBkImage();
  for (Control* child : items_) child->AttachCachedBkImage();
}

void Box::ReleaseBkImage() {
  Control::ReleaseBkImage();
  for (Control* child : items_) child->ReleaseBkImage();
}

void Box::ClearImageCache() {
  Control::ClearImageCache();
  for (Control* child : items_) child->ClearImageCache();
}

Control* Box::GetItemAt(size_t index) const {
  return index < items_.size() ? items_[index] : nullptr;
}

int Box::GetItemIndex(const Control* control) const {
  auto found = std::find(items_.begin(), items_.end(), control);
  return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

bool Box::SetItemIndex(Control* control, size_t index) {
  const int current = GetItemIndex(control);
  if (index >= items_.size() || current < 0) return false;
  Arrange();
  // index is the final place, counted after the removal: in {A, B, C}, moving A to 2 gives {B, C}
  // and then {B, C, A}, so the largest valid index appends.
  items_.erase(items_.begin() + current);
  items_.insert(items_.begin() + index, control);
  return true;
}

bool Box::Add(Control* control) { return Insert(control, items_.size()); }

bool Box::AddAt(Control* control, size_t index) {
  if (index > items_.size()) return false;
  return Insert(control, index);
}

bool Box::Insert(Control* control, size_t index) {
  if (!control) return false;
  if (Window* window = GetWindow()) {
    control->SetWindowAndParent(window, this, true);
    window->RegisterNames(control);
  } else {
    // Known as a child at once; bound to a window (and initialised) when the tree gets one.
    control->SetWindowAndParent(nullptr, this, false);
  }
  if (IsVisible()) {
    Arrange();
  } else {
    // A child added to a hidden box takes over the hidden state, and no layout is requested for
    // it.
    control->SetInternVisible(false);
  }
  items_.insert(items_.begin() + index, control);
  return true;
}

bool Box::Remove(Control* control) {
  auto found = std::find(items_.begin(), items_.end(), control);
  if (!control || found == items_.end()) return false;
  // found stays valid across this call because Arrange() requests a layout and leaves items_
  // alone.
  Arrange();
  // Out of the list first, so nothing reached from the child's destructor sees it as a child.
  items_.erase(found);
  if (auto_destroy_) DestroyChild(control);
  return true;
}

bool Box::RemoveAt(size_t index) {
  Control* child = GetItemAt(index);
  // The qualified call runs this class's Remove() even when a derived class overrides it.
  return child && Box::Remove(child);
}

void Box::RemoveAll() {
  DestroyAllChildren();
  Arrange();
}

void Box::DestroyAllChildren() {
  std::vector<Control*> removed;
  // The list is emptied before the first child is destroyed, so code reached from a child's
  // destructor finds no half-destroyed siblings in items_.
  removed.swap(items_);
  if (!auto_destroy_) return;
  for (Control* child : removed) DestroyChild(child);
}

void Box::DestroyChild(Control* child) {
  Window* window = GetWindow();
  if (delayed_destroy_ && window) {
    // The child loses its parent before it waits in the window's queue, so it no longer points to
    // a box that may die first.
    child->SetWindowAndParent(window, nullptr, false);
    window->DeferDelete(child);
    return;
  }
  delete child;
}

// The old layout is deleted together with its padding and child margin; neither is carried over.
// The new one must not be null, as the other methods use layout_ without a check.
void Box::ReplaceLayout(Layout* layout) { layout_.reset(layout); }

RECT Box::GetPaddingPos() const {
  RECT pos = GetPos(true);
  const RECT padding = layout_->GetPadding();
  pos.left += padding.left;
  pos.top += padding.top;
  pos.right -= padding.right;
  pos.bottom -= padding.bottom;
  return pos;
}

void Box::SwapChildren(Control* a, Control* b) {
  auto first = std::find(items_.begin(), items_.end(), a);
  auto second = std::find(items_.begin(), items_.end(), b);
  if (first == items_.end() || second == items_.end()) return;
  std::iter_swap(first, second);
}

}  // namespace ui

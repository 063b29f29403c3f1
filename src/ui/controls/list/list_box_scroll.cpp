/*
 * Turns item rectangles and names into scroll positions for the list. Children keep their
 * unscrolled content coordinates, so the scroll offset is subtracted to compare them with the
 * view, or added to the view's edge to compare it with them. Changes of position go through
 * SetScrollPos.
 */
#include "ui/controls/list/list_box.h"

#include "ui/controls/list/list_container_element.h"

namespace ui {

namespace {

// The shift that brings [low, high) into [view_low, view_high): the far edge wins when the
// range is larger than the view.
LONG ShiftInto(LONG low, LONG high, LONG view_low, LONG view_high) {
  // For a view of 0 to 100, the range 80 to 130 gives 30 and -20 to 10 gives -20; -10 to 150 gives
  // 50, which puts its far edge at 100.
  LONG shift = low < view_low ? low - view_low : 0;
  if (high > view_high) shift = high - view_high;
  return shift;
}

}  // namespace

void ListBox::StopScroll() { GetLineScrollPlayer().Reset(); }

void ListBox::EnsureVisible(const RECT& content_rect) {
  const SIZE scroll = GetScrollPos();
  RECT rect = content_rect;
  OffsetRect(&rect, -scroll.cx, -scroll.cy);
  const RECT view = ViewRect();
  if (rect.left >= view.left && rect.right <= view.right && rect.top >= view.top && rect.bottom <= view.bottom) {
    // Nested lists: the outer list brings the same rectangle into its own view.
    if (auto* parent_item = dynamic_cast<ListContainerElement*>(GetParent())) {
      if (IListOwner* outer = parent_item->GetOwner()) outer->EnsureVisible(rect);
    }
    return;
  }
  const LONG dx = ShiftInto(rect.left, rect.right, view.left, view.right);
  const LONG dy = ShiftInto(rect.top, rect.bottom, view.top, view.bottom);
  SetScrollPos(SIZE{scroll.cx + dx, scroll.cy + dy});
}

bool ListBox::ScrollItemToTop(Control* control) {
  if (GetItemIndex(control) < 0 || GetScrollRange().cy == 0) return false;
  const LONG content_top = GetPos().top + GetLayout()->GetPadding().top;
  const LONG offset = control->GetPos().top - content_top;
  if (offset < 0) return false;
  // A child at 250 with the content top at 50 needs a vertical scroll of 200; the horizontal
  // position is kept.
  SetScrollPos(SIZE{GetScrollPos().cx, offset});
  return true;
}

bool ListBox::ScrollItemToTopByName(const std::wstring& name) {
  for (Control* child : children()) {
    if (child->GetName() == name) return ScrollItemToTop(child);
  }
  return false;
}

Control* ListBox::GetTopItem() const {
  const LONG view_top = GetPos().top + GetLayout()->GetPadding().top + GetScrollPos().cy;
  for (Control* child : children()) {
    // Reaching the edge is enough: with the view top at 115, a child whose bottom is exactly 115
    // is returned.
    if (child->IsVisible() && !child->IsFloat() && child->GetPos().bottom >= view_top) return child;
  }
  return nullptr;
}

}  // namespace ui

// Placing the pool on the rows around the view.
#include <algorithm>
#include <climits>

#include "ui/controls/virtual_list/virtual_list_box.h"

namespace ui {

RECT VirtualListBox::RowRect(int64_t row) const {
  const RECT box = GetPos(true);
  // Rows beyond the virtual height (a far end of a huge list, a negative row above the first)
  // stay representable; they are never in view.
  const int64_t top = std::clamp<int64_t>(box.top + row * element_height_, INT_MIN / 2, INT_MAX / 2);
  return RECT{box.left, static_cast<LONG>(top), box.right, static_cast<LONG>(top + element_height_)};
}

void VirtualListBox::PlaceOnRow(Control* element, int64_t row, int row_count) {
  element->SetPos(RowRect(row));
  if (row >= 0 && row < row_count) Fill(element, static_cast<int>(row));
}

VirtualListBox::Mode VirtualListBox::ChooseMode() {
  const int pool = GetCount();
  const RECT box = GetPos(true);
  if (pool == 0 || !provider_ || pool >= GetRowCount() || box.right - box.left < 1) return Mode::kNone;
  const int pos = VerticalScrollPos();
  if (pos < old_scroll_pos_) {
    // Up: still nothing to do while the first element covers the top of the view.
    return pos >= GetItemAt(0)->GetPos(true).top - box.top ? Mode::kNone : Mode::kFull;
  }
  // Down or still: nothing while the last element covers the bottom of the view.
  const RECT last = GetItemAt(static_cast<size_t>(pool - 1))->GetPos(true);
  return last.bottom - box.bottom >= pos ? Mode::kNone : Mode::kForward;
}

void VirtualListBox::ReArrangeChild(bool force) {
  // Without a row height there is no first visible row to find.
  if (element_height_ < 1) return;
  Mode mode = Mode::kFull;
  if (!force && arranged_once_) {
    mode = ChooseMode();
  } else if (!force) {
    arranged_once_ = true;
  }
  const int first = VerticalScrollPos() / element_height_;
  if (mode == Mode::kForward) ArrangeForward(first);
  if (mode == Mode::kFull) ArrangeFull(first);
}

void VirtualListBox::ArrangeForward(int first) {
  const int rows = GetRowCount();
  const int pool = GetCount();
  for (int k = 0; k < pool; ++k) PlaceOnRow(GetItemAt(static_cast<size_t>(k)), static_cast<int64_t>(first) + k, rows);
}

void VirtualListBox::ArrangeFull(int first) {
  const int rows = GetRowCount();
  const int pool = GetCount();
  const RECT box = GetPos(true);
  const int in_view = (box.bottom - box.top) / element_height_;
  const int spare = pool - in_view;
  // Elements spare - 2 down to 0 go on the rows above the first visible one.
  for (int k = spare - 2, row = first - 1; k >= 0; --k, --row) PlaceOnRow(GetItemAt(static_cast<size_t>(k)), row, rows);
  // The rest from the first visible row down; a pool no bigger than the view starts at element 0.
  const int start = std::max(spare - 1, 0);
  for (int k = start; k < pool; ++k) {
    PlaceOnRow(GetItemAt(static_cast<size_t>(k)), static_cast<int64_t>(first) + (k - start), rows);
  }
}

}  // namespace ui

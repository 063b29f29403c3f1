/*
 * Arranges children in a grid, filling rows from left to right. ArrangeChild settles the column
 * count, has RowHeight measure each row as its first item is reached, then centres every placed
 * child in its cell; SizeByChild works out a height from the number of children without placing
 * them. Both work through columns_, which is derived again from the item width whenever one is
 * set, so a "columns" value lasts only without an item width.
 */
#include "ui/core/box/tile_layout.h"

#include <algorithm>

#include "ui/core/box/box.h"
#include "ui/core/box/child_limits.h"
#include "ui/core/box/layout_values.h"
#include "ui/core/control/control.h"
#include "ui/core/dpi_scaler.h"

namespace ui {

namespace {

bool IsPlaced(const Control* child) { return child->IsVisible() && !child->IsFloat(); }

}  // namespace

bool TileLayout::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"itemsize") {
    const std::vector<int> n = ReadLayoutNumbers(value, 2);
    const int width = DpiScaler::Instance().Scale(n[0]);
    const int height = DpiScaler::Instance().Scale(n[1]);
    // Compared after scaling, so setting the same size again does not cause another layout pass.
    if (width != item_width_ || height != item_height_) {
      item_width_ = width;
      item_height_ = height;
      ArrangeOwner();
    }
    return true;
  }
  if (name == L"columns") {
    const int columns = ReadLayoutNumber(value);
    // A count of zero or less leaves the old one in place, though the attribute still counts as
    // handled.
    if (columns > 0) {
      columns_ = columns;
      ArrangeOwner();
    }
    return true;
  }
  return Layout::SetAttribute(name, value);
}

void TileLayout::UpdateColumns(int width) {
  // Width 500 with items 120 wide gives 4 columns. A width of 100 gives 0, which the next line
  // raises to 1 because the callers divide by columns_.
  if (item_width_ > 0) columns_ = width / item_width_;
  if (columns_ <= 0) columns_ = 1;
}

// The row starting at children[first]: its visible non-float items, at most one row of them,
// each estimated at the width of the row's first cell less its margins and a share of the gap.
int TileLayout::RowHeight(const std::vector<Control*>& children, size_t first, int cell_left,
                          int cell_right) const {
  const int child_margin = GetChildMargin();
  int row_height = 0;
  int j = 0;
  for (size_t k = first; k < children.size() && j < columns_; ++k) {
    Control* item = children[k];
    if (!IsPlaced(item)) continue;
    const RECT m = item->GetMargin();
    const bool edge = j == 0 || (j + 1) % columns_ == 0;
    const int gap = edge ? child_margin / 2 : child_margin;
    const int width = ClampWidth(item, cell_right - cell_left - m.left - m.right - gap);
    const SIZE estimate = item->EstimateSize(SIZE{width, 9999});
    row_height = std::max<int>(row_height, m.top + m.bottom + ClampHeight(item, estimate.cy));
    ++j;
  }
  return row_height;
}

SIZE TileLayout::ArrangeChild(const std::vector<Control*>& children, RECT rect) {
  const int width = rect.right - rect.left;
  UpdateColumns(width);
  const int cell = width / columns_;
  // Pixels lost to the division go one each to the first cells of a row: width 503 in 4 columns
  // gives cells of 126, 126, 126 and 125.
  const int extra = width - columns_ * cell;
  if (children.empty()) return SIZE{width, 0};

  const int child_margin = GetChildMargin();
  const int half = child_margin / 2;
  int placed = 0;
  int x = rect.left;
  int row_top = rect.top;
  int row_height = 0;
  int used_height = 0;
  int extra_in_row = extra;
  for (size_t index = 0; index < children.size(); ++index) {
    Control* child = children[index];
    if (!child->IsVisible()) continue;
    // A floating child is placed against the whole rectangle and takes no cell, so the items after
    // it do not shift.
    if (child->IsFloat()) {
      SetFloatPos(child, rect);
      continue;
    }
    int cell_right = x + cell;
    if (extra_in_row > 0) {
      ++cell_right;
      --extra_in_row;
    }
    // Must run before the row's first child is placed, since centring needs the height of the
    // tallest item in the row.
    if (placed % columns_ == 0) row_height = RowHeight(children, index, x, cell_right);

    const RECT m = child->GetMargin();
    const int inner_left = x + half + m.left;
    const int inner_right = cell_right - half - m.right;
    const int cell_top = row_top + m.top;
    const int row_bottom = row_top + row_height;
    const SIZE estimate =
        child->EstimateSize(SIZE{inner_right - inner_left, row_bottom - cell_top});
    // An estimate of -1 fills the cell in that direction, still subject to the child's limits.
    const int w = ClampWidth(child, estimate.cx == -1 ? inner_right - inner_left : estimate.cx);
    const int h = ClampHeight(child, estimate.cy == -1 ? row_bottom - cell_top : estimate.cy);
    const int left = (inner_left + inner_right - w) / 2;
    const int top = (cell_top + row_bottom - h) / 2;
    child->SetPos(RECT{left, top, left + w, top + h});

    // Taken from the row's bottom, so the gap after the last row is not counted: two rows of 100
    // with a gap of 10 use 210.
    used_height = row_bottom - rect.top;
    ++placed;
    x = cell_right;
    if (placed % columns_ == 0) {
      row_top += row_height + child_margin;
      row_height = 0;
      extra_in_row = extra;
      x = rect.left;
    }
  }
  return SIZE{width, used_height};
}

SIZE TileLayout::SizeByChild(const std::vector<Control*>& children, SIZE available) {
  Box* owner = GetOwner();
  SIZE size = owner ? owner->Control::EstimateSize(available) : SIZE{0, 0};
  size.cy = 0;
  if (item_width_ > 0 && owner) columns_ = owner->GetFixedWidth() / item_width_;
  if (columns_ <= 0) columns_ = 1;
  const int count = static_cast<int>(std::count_if(
      children.begin(), children.end(), [](const Control* c) { return c->IsVisible(); }));
  // Also guards children.front() below, which needs a list that is not empty.
  if (count == 0) return size;
  // Rounds up: 7 children in 3 columns make 3 rows. With a first child 40 high and a gap of 10,
  // that is 3 * 40 + 2 * 10 = 140 plus the padding.
  const int rows = (count + columns_ - 1) / columns_;
  const RECT padding = GetPadding();
  size.cy = rows * children.front()->GetFixedHeight() + (rows - 1) * GetChildMargin() +
            padding.top + padding.bottom;
  return size;
}

}  // namespace ui

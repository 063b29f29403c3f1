/*
 * Works out a drop-down's height from its items and its screen rectangle from plain coordinates,
 * keeping no state between calls.
 */
#include "ui/controls/combo/combo_placement.h"

#include <algorithm>

#include "ui/controls/list/list_box.h"

namespace ui {

int DropDownHeight(ListBox& list, int width, int max_height) {
  int height = 0;
  for (int i = 0; i < list.GetCount(); ++i) {
    Control* item = list.GetItemAt(static_cast<size_t>(i));
    if (!item || !item->IsVisible()) continue;
    // A stretching item (-1) has no height of its own to add.
    height += std::max<LONG>(0, item->EstimateSize(SIZE{width, max_height}).cy);
  }
  // Items of 20, 20 and 30 give 72, or 50 when max_height is 50; an empty list gives 2.
  return std::min(height + 2, max_height);
}

RECT PlaceDropDown(const RECT& combo, POINT to_screen, int drop_width, int height, const RECT& work_area,
                   bool popup_top) {
  const int right = drop_width > 0 ? combo.left + drop_width : combo.right;
  RECT rect{combo.left, combo.bottom + 1, right, combo.bottom + 1 + height};
  OffsetRect(&rect, to_screen.x, to_screen.y);
  // With no screen offset, a combo from 500 to 520 and a height of 100 give 521 to 621 below; if
  // the work area ends at 600, the drop-down goes to 400 to 500 instead.
  if (rect.bottom > work_area.bottom || popup_top) {
    rect = RECT{combo.left, combo.top - height, right, combo.top};
    OffsetRect(&rect, to_screen.x, to_screen.y);
  }
  return rect;
}

}  // namespace ui

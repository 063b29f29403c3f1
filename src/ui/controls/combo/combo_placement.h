#pragma once

#include <windows.h>

namespace ui {

class ListBox;

// The height of a drop-down: the estimates of the list's visible items for the pop-up's width,
// plus 2, at most max_height.
int DropDownHeight(ListBox& list, int width, int max_height);

// Where a drop-down of the given height goes, in screen coordinates. combo is the combo's
// rectangle in its window's client coordinates and to_screen the client origin on the screen.
// Under the combo with a one-pixel gap, as wide as the combo or drop_width when that is above 0;
// over the combo, bottom on its top, when it would pass the work area's bottom or when asked.
RECT PlaceDropDown(const RECT& combo, POINT to_screen, int drop_width, int height, const RECT& work_area,
                   bool popup_top);

}  // namespace ui

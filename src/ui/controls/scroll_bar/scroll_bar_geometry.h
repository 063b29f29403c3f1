#pragma once

#include <windows.h>

#include <cstdint>

namespace ui {

// What the layout of a scroll bar depends on.
struct ScrollBarMetrics {
  RECT bar = {0, 0, 0, 0};  // the bar's rectangle
  bool horizontal = false;
  int thickness = 0;  // across the axis; each arrow button is a square of it
  bool show_button1 = true;
  bool show_button2 = true;
  int64_t range = 0;
  int64_t pos = 0;  // within 0 .. range
  int thumb_min_length = 0;
};

// The rectangles of the parts. An all-zero thumb means there is no room for one.
struct ScrollBarParts {
  RECT button1 = {0, 0, 0, 0};
  RECT button2 = {0, 0, 0, 0};
  RECT thumb = {0, 0, 0, 0};
};

// Lays the arrow buttons and the thumb out. The bar's length stands for the page, so a bar as
// long as its range gets a thumb of half the track.
ScrollBarParts LayOutScrollBar(const ScrollBarMetrics& metrics);

// The free length the thumb can travel: the bar's length less the thumb and the shown buttons.
int ThumbTravel(const ScrollBarMetrics& metrics, const RECT& thumb);

// The scroll units a thumb dragged by moved pixels stands for; 0 when the thumb cannot travel.
int64_t DragOffset(int moved, int64_t range, int travel);

// Whether the rectangle is all zeros (no thumb).
bool IsZeroRect(const RECT& rect);

}  // namespace ui

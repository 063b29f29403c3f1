#pragma once

#include <windows.h>

namespace ui {

// What a skinned window's markup root says about its frame: the resize borders, the caption
// band and the round corners, read by the window's hit test and size handling.
struct WindowChrome {
  RECT size_box{0, 0, 0, 0};  // widths of the resize borders, in pixels
  RECT caption{0, 0, 0, 0};   // insets from the left and right, distances from the top
  SIZE round_corner{0, 0};
};

}  // namespace ui

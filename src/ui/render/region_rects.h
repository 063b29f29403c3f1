#pragma once

#include <windows.h>

#include <vector>

namespace ui {

// The rectangles a GDI region is made of, in its own coordinates; none for an empty region or
// one that cannot be read.
std::vector<RECT> RegionRects(HRGN region);

}  // namespace ui

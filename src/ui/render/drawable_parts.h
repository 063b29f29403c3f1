#pragma once

#include <windows.h>

#include <vector>

namespace ui {

class GdiBitmap;

// Where a draw that writes the surface's pixels itself may write: the rectangle (logical
// coordinates of the device context, which holds the surface) moved to device coordinates
// (`origin` receives the window origin that moved it), cut to the surface and to each rectangle
// of the device context's clip region. Empty when nothing is left or the surface has no pixels.
// GDI's batch is flushed first, so the pixels are current.
std::vector<RECT> DrawableParts(HDC dc, GdiBitmap& surface, const RECT& rect, POINT& origin);

}  // namespace ui

#pragma once

#include <windows.h>

namespace ui {

class GdiBitmap;

// Fills a rectangle (logical coordinates of the device context, which holds the surface) with
// an opaque colour by writing the surface's pixels: the pixels GDI+ would fill, inside the
// device context's clip region, get the colour as they would from GDI+, at a small part of its
// cost. False, drawing nothing, for a colour that is not opaque or a surface without pixels.
bool FillOpaque(HDC dc, GdiBitmap& surface, const RECT& rect, DWORD argb);

}  // namespace ui

#pragma once

#include <windows.h>

namespace ui {

class GdiBitmap;

// Fills a rectangle (logical coordinates of the device context, which holds the surface) with a
// colour by writing the surface's pixels: the pixels GDI+ would fill, inside the device
// context's clip region, get the colour as GDI+ would give it (an opaque colour replaces them, a
// translucent one is blended over them, alpha premultiplied), at a small part of its cost (under
// Wine GDI+ blends a translucent fill pixel by pixel through its generic path, about 80 ns a
// pixel). False, drawing nothing, for a surface without pixels.
bool FillSolid(HDC dc, GdiBitmap& surface, const RECT& rect, DWORD argb);

}  // namespace ui

#pragma once

#include <windows.h>

#include "ui/render/nine_grid.h"

namespace ui {

class GdiBitmap;

// Draws a part of an image whose pixels are a premultiplied top-down 32-bit DIB section (an
// ImageFrame's), scaled
// to the part's destination by nearest-neighbour sampling (each destination pixel takes the
// source pixel under its centre, as GDI+ samples a part with PixelOffsetModeHalf) and blended
// over the surface, by writing the surface's pixels: only inside `paint` and the device
// context's clip region (logical coordinates of the device context, which holds the surface).
// Under Wine GDI+ samples and blends a stretched part pixel by pixel through its generic path,
// several times the cost. False, drawing nothing, when the DIB is not a 32-bit section, the
// source reaches past it or the surface has no pixels.
bool DrawScaledPart(HDC dc, GdiBitmap& surface, HBITMAP dib, const ImagePart& part, const RECT& paint);

}  // namespace ui

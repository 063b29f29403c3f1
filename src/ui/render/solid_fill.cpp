#include "ui/render/solid_fill.h"

#include <algorithm>
#include <vector>

#include "ui/render/color_math.h"
#include "ui/render/drawable_parts.h"
#include "ui/render/objects/bitmap.h"

namespace ui {

namespace {

void FillRow(DWORD* first, DWORD* last, DWORD argb) {
  const DWORD alpha = argb >> 24;
  if (alpha == 0xFF) {
    std::fill(first, last, argb);
    return;
  }
  const DWORD source = Premultiplied(argb);
  // Rows of one colour over one background are common (a bar over an opaque area): the last
  // result is reused while the background stays the same.
  DWORD before = *first, after = FillOver(source, before);
  for (DWORD* pixel = first; pixel != last; ++pixel) {
    if (*pixel != before) {
      before = *pixel;
      after = FillOver(source, before);
    }
    *pixel = after;
  }
}

}  // namespace

bool FillSolid(HDC dc, GdiBitmap& surface, const RECT& rect, DWORD argb) {
  if (!surface.GetBits()) return false;
  if ((argb >> 24) == 0) return true;  // nothing to put down
  POINT origin;
  for (const RECT& part : DrawableParts(dc, surface, rect, origin)) {
    for (int y = part.top; y < part.bottom; ++y) {
      auto* row = reinterpret_cast<DWORD*>(surface.Row(y));
      FillRow(row + part.left, row + part.right, argb);
    }
  }
  return true;
}

}  // namespace ui

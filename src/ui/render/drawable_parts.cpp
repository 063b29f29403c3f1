/*
 * Works out which device rectangles a draw may touch when it writes pixels itself and so bypasses
 * GDI's clipping: the wanted rectangle is cut to the surface, then to each clip rectangle that
 * ClipRects reads from the device context.
 */
#include "ui/render/drawable_parts.h"

#include "ui/render/objects/bitmap.h"
#include "ui/render/region_rects.h"

namespace ui {

namespace {

// The device context's clip region in device coordinates, or the whole surface without one.
std::vector<RECT> ClipRects(HDC dc, int width, int height) {
  std::vector<RECT> rects;
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  if (!clip) return rects;
  // 1: there is a clip region; 0: none.
  const int has_clip = GetClipRgn(dc, clip);
  if (has_clip == 1) rects = RegionRects(clip);
  // An error from GetClipRgn (-1) matches neither case and leaves the list empty, so nothing may
  // be drawn.
  if (has_clip == 0) rects.push_back(RECT{0, 0, width, height});
  DeleteObject(clip);
  return rects;
}

}  // namespace

std::vector<RECT> DrawableParts(HDC dc, GdiBitmap& surface, const RECT& rect, POINT& origin) {
  std::vector<RECT> parts;
  const int width = surface.GetWidth(), height = surface.GetHeight();
  if (!dc || !surface.GetBits() || width <= 0 || height <= 0) return parts;
  origin = POINT{};
  GetWindowOrgEx(dc, &origin);
  RECT device = rect;
  // With a window origin of (10, 20) the logical point (15, 25) becomes (5, 5) on the surface.
  OffsetRect(&device, -origin.x, -origin.y);
  const RECT whole = {0, 0, width, height};
  if (!IntersectRect(&device, &device, &whole)) return parts;
  GdiFlush();
  for (const RECT& clip : ClipRects(dc, width, height)) {
    RECT part;
    if (IntersectRect(&part, &device, &clip)) parts.push_back(part);
  }
  return parts;
}

}  // namespace ui

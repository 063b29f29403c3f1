#include "ui/render/surface_graphics.h"

#include "ui/render/objects/bitmap.h"

namespace ui {

namespace {

// The device rectangle a draw can reach: the bounds moved by the window origin, cut to the
// surface and to the clip box.
bool ReachableArea(HDC dc, int width, int height, const RECT* bounds, const POINT& origin, RECT& area) {
  area = RECT{0, 0, width, height};
  RECT clip_box;
  if (GetClipBox(dc, &clip_box) == NULLREGION) return false;
  OffsetRect(&clip_box, -origin.x, -origin.y);
  if (!IntersectRect(&area, &area, &clip_box)) return false;
  if (!bounds) return true;
  RECT device = *bounds;
  OffsetRect(&device, -origin.x, -origin.y);
  return IntersectRect(&area, &area, &device) != FALSE;
}

// The clip region in the coordinates of the area's pixels.
void CarryOverClip(HDC dc, const RECT& area, Gdiplus::Graphics& graphics) {
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  if (!clip) return;
  // 1: the device context has a clip region (in device coordinates).
  if (GetClipRgn(dc, clip) == 1) {
    OffsetRgn(clip, -area.left, -area.top);
    graphics.SetClip(clip, Gdiplus::CombineModeReplace);
  }
  DeleteObject(clip);
}

}  // namespace

SurfaceGraphics::SurfaceGraphics(HDC dc, GdiBitmap& surface, const RECT* bounds) {
  const int width = surface.GetWidth();
  const int height = surface.GetHeight();
  if (!dc || !surface.GetBits() || width <= 0 || height <= 0) return;
  POINT origin = {};
  GetWindowOrgEx(dc, &origin);
  RECT area;
  if (!ReachableArea(dc, width, height, bounds, origin, area)) return;
  // GDI may still hold drawing for these pixels in its batch.
  GdiFlush();
  const int stride = width * 4;
  BYTE* first = surface.Row(area.top) + static_cast<size_t>(area.left) * 4;
  pixels_ = std::make_unique<Gdiplus::Bitmap>(area.right - area.left, area.bottom - area.top,
                                              surface.IsTopDown() ? stride : -stride, PixelFormat32bppPARGB, first);
  if (pixels_->GetLastStatus() != Gdiplus::Ok) {
    pixels_.reset();
    return;
  }
  graphics_ = std::make_unique<Gdiplus::Graphics>(pixels_.get());
  if (graphics_->GetLastStatus() != Gdiplus::Ok) {
    graphics_.reset();
    return;
  }
  // The clip is set while world and device coordinates agree; the shift follows.
  CarryOverClip(dc, area, *graphics_);
  const int dx = origin.x + area.left, dy = origin.y + area.top;
  if (dx != 0 || dy != 0) {
    graphics_->TranslateTransform(static_cast<Gdiplus::REAL>(-dx), static_cast<Gdiplus::REAL>(-dy));
  }
}

SurfaceGraphics::~SurfaceGraphics() {
  // The graphics first: it draws into the bitmap, which only borrows the surface's pixels.
  graphics_.reset();
  pixels_.reset();
}

}  // namespace ui

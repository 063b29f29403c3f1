#include "ui/render/surface_graphics.h"

#include "ui/render/objects/bitmap.h"

namespace ui {

namespace {

void CarryOverClip(HDC dc, Gdiplus::Graphics& graphics) {
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  if (!clip) return;
  // 1: the device context has a clip region (in device coordinates).
  if (GetClipRgn(dc, clip) == 1) graphics.SetClip(clip, Gdiplus::CombineModeReplace);
  DeleteObject(clip);
}

}  // namespace

SurfaceGraphics::SurfaceGraphics(HDC dc, GdiBitmap& surface) {
  BYTE* bits = surface.GetBits();
  const int width = surface.GetWidth();
  const int height = surface.GetHeight();
  if (!dc || !bits || width <= 0 || height <= 0) return;
  // GDI may still hold drawing for these pixels in its batch.
  GdiFlush();
  const int stride = width * 4;
  BYTE* top_row = surface.Row(0);
  pixels_ = std::make_unique<Gdiplus::Bitmap>(width, height, surface.IsTopDown() ? stride : -stride,
                                              PixelFormat32bppPARGB, top_row);
  if (pixels_->GetLastStatus() != Gdiplus::Ok) {
    pixels_.reset();
    return;
  }
  graphics_ = std::make_unique<Gdiplus::Graphics>(pixels_.get());
  if (graphics_->GetLastStatus() != Gdiplus::Ok) {
    graphics_.reset();
    return;
  }
  // The clip is set while world and device coordinates agree; the origin shift follows.
  CarryOverClip(dc, *graphics_);
  POINT origin = {};
  GetWindowOrgEx(dc, &origin);
  if (origin.x != 0 || origin.y != 0) {
    graphics_->TranslateTransform(static_cast<Gdiplus::REAL>(-origin.x),
                                  static_cast<Gdiplus::REAL>(-origin.y));
  }
}

SurfaceGraphics::~SurfaceGraphics() {
  // The graphics first: it draws into the bitmap, which only borrows the surface's pixels.
  graphics_.reset();
  pixels_.reset();
}

}  // namespace ui

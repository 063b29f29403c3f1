#pragma once

#include <windows.h>

#include <memory>

#include "ui/render/gdiplus_headers.h"

namespace ui {

class GdiBitmap;

// A GDI+ graphics for one drawing call. It draws straight into the surface's pixels as
// premultiplied ARGB, so anti-aliased edges and translucent fills keep their alpha (a graphics
// made on the device context leaves alpha at 0 or 255 under Wine). The device context's window
// origin and clip region are carried over, so GDI+ and GDI drawing line up.
//
// Only the part of the surface a call can touch is handed to GDI+ (the bounds, in logical
// coordinates, cut to the surface and the clip box): making a graphics over the whole surface
// costs far more than most single draws.
class SurfaceGraphics {
 public:
  // Without bounds the whole surface is drawable.
  SurfaceGraphics(HDC dc, GdiBitmap& surface, const RECT* bounds = nullptr);
  SurfaceGraphics(const SurfaceGraphics&) = delete;
  SurfaceGraphics& operator=(const SurfaceGraphics&) = delete;
  ~SurfaceGraphics();

  // Null when the surface has no pixels or nothing of the bounds can be drawn.
  Gdiplus::Graphics* get() const { return graphics_.get(); }
  Gdiplus::Graphics* operator->() const { return graphics_.get(); }
  explicit operator bool() const { return graphics_ != nullptr; }

 private:
  std::unique_ptr<Gdiplus::Bitmap> pixels_;
  std::unique_ptr<Gdiplus::Graphics> graphics_;
};

}  // namespace ui

#include "ui/render/render_context_gdiplus.h"

#include <memory>
#include <vector>

#include "ui/core/dpi_scaler.h"
#include "ui/render/gdiplus_headers.h"
#include "ui/render/nine_grid.h"
#include "ui/render/scaled_part.h"
#include "ui/render/surface_graphics.h"

namespace ui {

namespace {

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

NineGrid MakeGrid(const RECT& dest, const RECT& source, const RECT& corners, bool x_tiled, bool y_tiled) {
  NineGrid grid;
  grid.dest = dest;
  grid.source = source;
  grid.corners = corners;
  grid.scaled_corners = corners;
  DpiScaler::Instance().ScaleRect(grid.scaled_corners);
  grid.x_tiled = x_tiled;
  grid.y_tiled = y_tiled;
  return grid;
}

bool SameSize(const ImagePart& part) {
  return Width(part.dest) == Width(part.source) && Height(part.dest) == Height(part.source);
}

// Null for an opaque draw: GDI+ takes its faster path without attributes.
std::unique_ptr<Gdiplus::ImageAttributes> FadeAttributes(BYTE fade) {
  if (fade == 255) return nullptr;
  auto attributes = std::make_unique<Gdiplus::ImageAttributes>();
  {
    Gdiplus::ColorMatrix matrix = {{{1, 0, 0, 0, 0},
                                    {0, 1, 0, 0, 0},
                                    {0, 0, 1, 0, 0},
                                    {0, 0, 0, fade / 255.0f, 0},
                                    {0, 0, 0, 0, 0}}};
    attributes->SetColorMatrix(&matrix, Gdiplus::ColorMatrixFlagsDefault, Gdiplus::ColorAdjustTypeBitmap);
  }
  return attributes;
}

Gdiplus::RectF ToRectF(const RECT& rect) {
  return Gdiplus::RectF(static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
                        static_cast<Gdiplus::REAL>(Width(rect)), static_cast<Gdiplus::REAL>(Height(rect)));
}

// GDI+ filtering reads source pixels beyond a part's edges, so a stretched piece of a larger
// image would bleed its neighbours in (a colour ramp at the seams). Parts are therefore sampled
// nearest-neighbour, which reads nothing outside them: seams stay clean on Windows and Wine
// alike (Wine's filtered stretch also drops a part's first column).
// Wine maps the first pixel of a stretched part back to the source through a float transform;
// for some stretch ratios (3 pixels to 14, 10, 13, 17) it lands a hair before the part and reads
// nothing, leaving an empty first column or row beside the corners. The destination is moved a
// fraction of a pixel back, which puts that sample inside and covers no further pixel.
constexpr Gdiplus::REAL kDestNudge = 1.0f / 256;

void DrawGdiplusPart(Gdiplus::Graphics& graphics, Gdiplus::Image& image, const ImagePart& part, BYTE fade) {
  auto attributes = FadeAttributes(fade);
  Gdiplus::RectF dest = ToRectF(part.dest);
  dest.X -= kDestNudge;
  dest.Y -= kDestNudge;
  const Gdiplus::RectF source = ToRectF(part.source);
  graphics.DrawImage(&image, dest, source.X, source.Y, source.Width, source.Height, Gdiplus::UnitPixel,
                     attributes.get());
}

}  // namespace

void RenderContext_GdiPlus::DrawImage(const RECT& paint, HBITMAP bitmap, bool has_alpha, const RECT& dest,
                                      const RECT& source, const RECT& corners, BYTE fade, bool x_tiled,
                                      bool y_tiled) {
  if (!bitmap) return;
  const auto parts = LayOutNineGrid(paint, MakeGrid(dest, source, corners, x_tiled, y_tiled));
  if (parts.empty()) return;
  HDC source_dc = CreateCompatibleDC(dc_);
  if (!source_dc) return;
  HGDIOBJ previous_bitmap = SelectObject(source_dc, bitmap);
  // As for GDI+ images: nothing outside the paint rectangle, even of a part that reaches past it.
  const int saved = SaveDC(dc_);
  IntersectClipRect(dc_, paint.left, paint.top, paint.right, paint.bottom);
  const int previous_mode = SetStretchBltMode(dc_, HALFTONE);
  for (const ImagePart& part : parts) CopyImagePart(source_dc, has_alpha, fade, part);
  SetStretchBltMode(dc_, previous_mode);
  RestoreDC(dc_, saved);
  SelectObject(source_dc, previous_bitmap);
  DeleteDC(source_dc);
}

void RenderContext_GdiPlus::CopyImagePart(HDC source_dc, bool has_alpha, BYTE fade, const ImagePart& part) {
  const RECT& d = part.dest;
  const RECT& s = part.source;
  if (!render_transparent_ && !has_alpha && fade == 255 && !SameSize(part)) {
    StretchBlt(dc_, d.left, d.top, Width(d), Height(d), source_dc, s.left, s.top, Width(s), Height(s), SRCCOPY);
    return;
  }
  AlphaBlend(d.left, d.top, Width(d), Height(d), source_dc, s.left, s.top, Width(s), Height(s), fade);
}

void RenderContext_GdiPlus::DrawImageWithColorMatrix(const RECT& paint, Gdiplus::Image* image, const RECT& dest,
                                                     const RECT& source, const RECT& corners, BYTE fade,
                                                     bool x_tiled, bool y_tiled) {
  DrawImageFrame(paint, ImageFrame{image, nullptr, false}, dest, source, corners, fade, x_tiled, y_tiled);
}

void RenderContext_GdiPlus::DrawImageFrame(const RECT& paint, const ImageFrame& frame, const RECT& dest,
                                           const RECT& source, const RECT& corners, BYTE fade, bool x_tiled,
                                           bool y_tiled) {
  if (!frame.image) return;
  const auto parts = LayOutNineGrid(paint, MakeGrid(dest, source, corners, x_tiled, y_tiled));
  if (parts.empty()) return;
  // Nothing is drawn outside the paint rectangle, even of a part that reaches past it.
  RECT bounds;
  if (!IntersectRect(&bounds, &dest, &paint)) return;

  // Parts at their own size are plain copies of the DIB's pixels, scaled parts are sampled from
  // them; a faded part needs GDI+'s colour matrix.
  std::vector<ImagePart> copied, drawn;
  const bool own_pixels = frame.dib && fade == 255;
  for (const ImagePart& part : parts) {
    if (own_pixels && SameSize(part)) {
      copied.push_back(part);
    } else if (!own_pixels || !DrawScaledPart(dc_, bitmap_, frame.dib, part, paint)) {
      drawn.push_back(part);
    }
  }
  if (!copied.empty()) {
    HDC source_dc = CreateCompatibleDC(dc_);
    if (source_dc) {
      HGDIOBJ previous_bitmap = SelectObject(source_dc, frame.dib);
      for (const ImagePart& part : copied) CopyUnscaledPart(source_dc, frame.opaque, paint, part);
      SelectObject(source_dc, previous_bitmap);
      DeleteDC(source_dc);
    } else {
      drawn.insert(drawn.end(), copied.begin(), copied.end());
    }
  }
  if (drawn.empty()) return;
  SurfaceGraphics graphics(dc_, bitmap_, &bounds);
  if (!graphics) return;
  graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  graphics->SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
  graphics->SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  for (const ImagePart& part : drawn) DrawGdiplusPart(*graphics.get(), *frame.image, part, fade);
}

void RenderContext_GdiPlus::CopyUnscaledPart(HDC source_dc, bool opaque, const RECT& paint, const ImagePart& part) {
  RECT d;
  if (!IntersectRect(&d, &part.dest, &paint)) return;
  const int x = part.source.left + (d.left - part.dest.left);
  const int y = part.source.top + (d.top - part.dest.top);
  if (opaque) {
    ::BitBlt(dc_, d.left, d.top, Width(d), Height(d), source_dc, x, y, SRCCOPY);
    return;
  }
  AlphaBlend(d.left, d.top, Width(d), Height(d), source_dc, x, y, Width(d), Height(d), 255);
}

}  // namespace ui

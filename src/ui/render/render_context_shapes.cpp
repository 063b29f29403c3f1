#include "ui/render/render_context_gdiplus.h"

#include <algorithm>
#include <vector>

#include "ui/core/global_resources.h"
#include "ui/render/color_math.h"
#include "ui/render/gdiplus_headers.h"
#include "ui/render/objects/brush.h"
#include "ui/render/objects/path.h"
#include "ui/render/objects/pen.h"
#include "ui/render/round_rect_path.h"
#include "ui/render/solid_fill.h"
#include "ui/render/surface_graphics.h"

namespace ui {

namespace {

Gdiplus::Rect ToRect(const RECT& rect) {
  return Gdiplus::Rect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

Gdiplus::Pen* GdiplusPenOf(const IPen* pen) {
  auto* gdiplus_pen = dynamic_cast<const Pen_GdiPlus*>(pen);
  return gdiplus_pen ? gdiplus_pen->GetPen() : nullptr;
}

Gdiplus::GraphicsPath* GdiplusPathOf(const IPath* path) {
  auto* gdiplus_path = dynamic_cast<const Path_Gdiplus*>(path);
  return gdiplus_path ? gdiplus_path->GetPath() : nullptr;
}

// The rectangle around two corners, widened by `margin` on every side (pens and anti-aliasing
// reach past the geometry).
RECT Around(int x1, int y1, int x2, int y2, int margin) {
  return RECT{std::min(x1, x2) - margin, std::min(y1, y2) - margin, std::max(x1, x2) + margin + 1,
              std::max(y1, y2) + margin + 1};
}

RECT Around(const RECT& rect, int margin) {
  return Around(rect.left, rect.top, rect.right, rect.bottom, margin);
}

int PenMargin(int width) { return std::max(width, 0) + 2; }

int PenMargin(const Gdiplus::Pen& pen) { return static_cast<int>(pen.GetWidth()) + 2; }

// Where an outline drawn around `rect` can put pixels, with `margin` outside the rectangle and
// `reach` inside it (the pen and its corners): a band along each side, or one area when what
// lies between the bands is small. GDI+ works over every pixel of the area it is given, and for
// the outline of a window that is a window's worth of pixels (12-18 ms under Wine) for a
// one-pixel rim; each area given costs a graphics of its own, which a small outline's middle
// does not repay.
std::vector<RECT> OutlineBands(const RECT& rect, int margin, int reach) {
  constexpr LONGLONG kLeastSkippedPixels = 128 * 128;
  const RECT all = Around(rect, margin);
  const RECT inner{rect.left + reach, rect.top + reach, rect.right - reach, rect.bottom - reach};
  if (inner.right <= inner.left || inner.bottom <= inner.top) return {all};
  const LONGLONG middle = static_cast<LONGLONG>(inner.right - inner.left) * (inner.bottom - inner.top);
  if (middle < kLeastSkippedPixels) return {all};
  return {RECT{all.left, all.top, all.right, inner.top}, RECT{all.left, inner.bottom, all.right, all.bottom},
          RECT{all.left, inner.top, inner.left, inner.bottom}, RECT{inner.right, inner.top, all.right, inner.bottom}};
}

Gdiplus::Pen MakePen(DWORD argb, int width) {
  return Gdiplus::Pen(Gdiplus::Color(argb), static_cast<Gdiplus::REAL>(width));
}

}  // namespace

void RenderContext_GdiPlus::DrawColor(const RECT& rect, const std::wstring& color_name, BYTE alpha) {
  if (color_name.empty()) return;
  DrawColor(rect, GlobalResources::GetColor(color_name), alpha);
}

void RenderContext_GdiPlus::DrawColor(const RECT& rect, DWORD argb, BYTE alpha) {
  // The pixels are written directly (GDI+ fills cost many times more, most of it finding and
  // blending the pixels one by one).
  FillSolid(dc_, bitmap_, rect, FadeColor(argb, alpha));
}

void RenderContext_GdiPlus::DrawLine(IPen* pen, int x1, int y1, int x2, int y2) {
  Gdiplus::Pen* gdiplus_pen = GdiplusPenOf(pen);
  if (!gdiplus_pen) return;
  const RECT bounds = Around(x1, y1, x2, y2, PenMargin(*gdiplus_pen));
  SurfaceGraphics graphics(dc_, bitmap_, &bounds);
  if (!graphics) return;
  graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  graphics->DrawLine(gdiplus_pen, x1, y1, x2, y2);
}

void RenderContext_GdiPlus::DrawLine(const RECT& rect, int width, DWORD argb) {
  const RECT bounds = Around(rect, PenMargin(width));
  SurfaceGraphics graphics(dc_, bitmap_, &bounds);
  if (!graphics) return;
  Gdiplus::Pen pen = MakePen(argb, width);
  graphics->DrawLine(&pen, static_cast<INT>(rect.left), static_cast<INT>(rect.top), static_cast<INT>(rect.right),
                     static_cast<INT>(rect.bottom));
}

void RenderContext_GdiPlus::DrawBezier(IPen* pen, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                                       int y4) {
  Gdiplus::Pen* gdiplus_pen = GdiplusPenOf(pen);
  if (!gdiplus_pen) return;
  RECT bounds = Around(x1, y1, x2, y2, PenMargin(*gdiplus_pen));
  const RECT more = Around(x3, y3, x4, y4, PenMargin(*gdiplus_pen));
  UnionRect(&bounds, &bounds, &more);
  SurfaceGraphics graphics(dc_, bitmap_, &bounds);
  if (!graphics) return;
  graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  graphics->DrawBezier(gdiplus_pen, x1, y1, x2, y2, x3, y3, x4, y4);
}

void RenderContext_GdiPlus::DrawRect(const RECT& rect, int width, DWORD argb) {
  Gdiplus::Pen pen = MakePen(argb, width);
  for (const RECT& band : OutlineBands(rect, PenMargin(width), PenMargin(width))) {
    SurfaceGraphics graphics(dc_, bitmap_, &band);
    if (graphics) graphics->DrawRectangle(&pen, ToRect(rect));
  }
}

void RenderContext_GdiPlus::DrawRoundRect(const RECT& rect, const SIZE& round, int width, DWORD argb) {
  Gdiplus::GraphicsPath path;
  AddRoundRectFigure(path, rect, round);
  Gdiplus::Pen pen = MakePen(argb, width);
  // The corners' arcs stay inside their round.cx x round.cy boxes.
  const int reach = std::max<int>({round.cx, round.cy, 0}) + PenMargin(width);
  for (const RECT& band : OutlineBands(rect, PenMargin(width), reach)) {
    SurfaceGraphics graphics(dc_, bitmap_, &band);
    if (!graphics) continue;
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics->DrawPath(&pen, &path);
  }
}

void RenderContext_GdiPlus::DrawEllipse(const RECT& rect, int width, DWORD argb) {
  const RECT bounds = Around(rect, PenMargin(width));
  SurfaceGraphics graphics(dc_, bitmap_, &bounds);
  if (!graphics) return;
  graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Gdiplus::Pen pen = MakePen(argb, width);
  graphics->DrawEllipse(&pen, ToRect(rect));
}

void RenderContext_GdiPlus::FillEllipse(const RECT& rect, DWORD argb) {
  const RECT bounds = Around(rect, 1);
  SurfaceGraphics graphics(dc_, bitmap_, &bounds);
  if (!graphics) return;
  graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Gdiplus::SolidBrush brush{Gdiplus::Color(argb)};
  graphics->FillEllipse(&brush, ToRect(rect));
}

void RenderContext_GdiPlus::DrawPath(const IPath* path, const IPen* pen) {
  Gdiplus::GraphicsPath* gdiplus_path = GdiplusPathOf(path);
  Gdiplus::Pen* gdiplus_pen = GdiplusPenOf(pen);
  if (!gdiplus_path || !gdiplus_pen) return;
  const RECT bounds = Around(path->GetBounds(pen), 2);
  SurfaceGraphics graphics(dc_, bitmap_, &bounds);
  if (!graphics) return;
  graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  graphics->DrawPath(gdiplus_pen, gdiplus_path);
}

void RenderContext_GdiPlus::FillPath(const IPath* path, const IBrush* brush) {
  Gdiplus::GraphicsPath* gdiplus_path = GdiplusPathOf(path);
  auto* gdiplus_brush = dynamic_cast<const Brush_Gdiplus*>(brush);
  if (!gdiplus_path || !gdiplus_brush || !gdiplus_brush->GetBrush()) return;
  const RECT bounds = Around(path->GetBounds(nullptr), 2);
  SurfaceGraphics graphics(dc_, bitmap_, &bounds);
  if (!graphics) return;
  graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  graphics->FillPath(gdiplus_brush->GetBrush(), gdiplus_path);
}

}  // namespace ui

#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "runtime/weak_callback.h"
#include "ui/render/image_frame.h"
#include "ui/render/render_forward.h"

namespace ui {

// A drawing surface: a memory device context with a 32-bit DIB section selected into it.
// Windows paint into one and copy it to the screen; controls paint into the one they are handed.
// Rectangles are left, top, right, bottom with right and bottom exclusive; colours are ARGB.
class IRenderContext : public nbase::SupportWeakCallback {
 public:
  virtual ~IRenderContext() = default;

  virtual HDC GetDC() = 0;
  // False when the size is unchanged or the new surface could not be made (then none is left).
  virtual bool Resize(int width, int height, bool flip = true) = 0;
  virtual void Clear() = 0;
  virtual std::unique_ptr<IRenderContext>& Clone(std::unique_ptr<IRenderContext>& out) = 0;
  virtual HBITMAP DetachBitmap() = 0;
  virtual BYTE* GetBits() = 0;
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;
  virtual void ClearAlpha(const RECT& rect, int alpha = 0) = 0;
  virtual void RestoreAlpha(const RECT& dirty, const RECT& padding, int alpha = 0) = 0;

  virtual bool IsRenderTransparent() const = 0;
  virtual bool SetRenderTransparent(bool transparent) = 0;

  virtual int Save() = 0;
  virtual void Restore() = 0;

  virtual POINT OffsetWindowOrg(POINT offset) = 0;
  virtual POINT SetWindowOrg(POINT origin) = 0;
  virtual POINT GetWindowOrg() const = 0;

  // Each clip pushes one device-context state; ClearClip pops exactly one.
  virtual void SetClip(const RECT& rect) = 0;
  virtual void SetRoundClip(const RECT& rect, int width, int height) = 0;
  virtual void ClearClip() = 0;

  virtual HRESULT BitBlt(int x, int y, int cx, int cy, HDC src, int src_x = 0, int src_y = 0,
                         DWORD rop = SRCCOPY) = 0;
  virtual bool AlphaBlend(int x, int y, int cx, int cy, HDC src, int src_x, int src_y, int src_cx,
                          int src_cy, BYTE alpha = 255) = 0;

  // Nine-grid drawing: corners (widths in the corner rectangle) unstretched, the rest
  // stretched or tiled; nothing outside the paint rectangle.
  virtual void DrawImage(const RECT& paint, HBITMAP bitmap, bool has_alpha, const RECT& dest,
                         const RECT& source, const RECT& corners, BYTE fade = 255,
                         bool x_tiled = false, bool y_tiled = false) = 0;
  virtual void DrawImageWithColorMatrix(const RECT& paint, Gdiplus::Image* image,
                                        const RECT& dest, const RECT& source, const RECT& corners,
                                        BYTE fade = 255, bool x_tiled = false,
                                        bool y_tiled = false) = 0;
  // The same for a frame that may carry a DIB: parts drawn at their own size with full fade are
  // copied by GDI (BitBlt when opaque, AlphaBlend otherwise), far cheaper than GDI+ draws.
  virtual void DrawImageFrame(const RECT& paint, const ImageFrame& frame, const RECT& dest, const RECT& source,
                              const RECT& corners, BYTE fade = 255, bool x_tiled = false,
                              bool y_tiled = false) = 0;

  // By colour name from the global colour table; an empty name draws nothing.
  virtual void DrawColor(const RECT& rect, const std::wstring& color_name, BYTE alpha = 255) = 0;
  virtual void DrawColor(const RECT& rect, DWORD argb, BYTE alpha = 255) = 0;

  virtual void DrawLine(IPen* pen, int x1, int y1, int x2, int y2) = 0;
  virtual void DrawLine(const RECT& rect, int width, DWORD argb) = 0;
  virtual void DrawBezier(IPen* pen, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                          int y4) = 0;
  virtual void DrawRect(const RECT& rect, int width, DWORD argb) = 0;
  virtual void DrawRoundRect(const RECT& rect, const SIZE& round, int width, DWORD argb) = 0;

  // Style is a set of DrawText flags (DT_CENTER, DT_RIGHT, DT_VCENTER, DT_BOTTOM,
  // DT_SINGLELINE, DT_NOCLIP, DT_END_ELLIPSIS); an empty font id is the default font.
  virtual void DrawText(const RECT& rect, const std::wstring& text, DWORD argb,
                        const std::wstring& font_id, UINT style, BYTE fade = 255,
                        bool line_limit = false) = 0;
  virtual void DrawTextEx(const RECT& rect, const std::wstring& text, DWORD argb,
                          const std::wstring& font_id, UINT style, ITextEffect* effect,
                          bool line_limit = false) = 0;

  virtual void DrawEllipse(const RECT& rect, int width, DWORD argb) = 0;
  virtual void FillEllipse(const RECT& rect, DWORD argb) = 0;

  // Width -1: unbounded.
  virtual RECT MeasureText(const std::wstring& text, const std::wstring& font_id, UINT style,
                           int width = -1) = 0;

  virtual void DrawPath(const IPath* path, const IPen* pen) = 0;
  virtual void FillPath(const IPath* path, const IBrush* brush) = 0;
};

}  // namespace ui

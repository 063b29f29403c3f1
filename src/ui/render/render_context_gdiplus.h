/*
 * Declares the concrete drawing surface, which combines one memory device context with one DIB.
 * GDI calls go through the device context, while shapes build a short-lived SurfaceGraphics from
 * the device context and the bitmap for each area they draw. Window origin and clips live in the
 * device context and so carry over from one call to the next. Resize must succeed before there are
 * pixels to draw on.
 */
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "ui/render/objects/bitmap.h"
#include "ui/render/objects/clip.h"
#include "ui/render/render_context.h"
#include "ui/render/text/ellipsis.h"
#include "ui/render/text/shaped_text.h"

namespace ui {

// Only references to it appear below, so the nine-grid header is not needed here.
struct ImagePart;

// The render context over GDI (blits, clips, device-context state) and GDI+ (shapes, images
// with alpha, text). GDI+ draws straight into the DIB's pixels (see SurfaceGraphics).
class RenderContext_GdiPlus : public IRenderContext {
 public:
  RenderContext_GdiPlus();
  ~RenderContext_GdiPlus() override;
  // The object owns its device context, and a copy would delete the same handle twice. Clone makes
  // a separate surface instead.
  RenderContext_GdiPlus(const RenderContext_GdiPlus&) = delete;
  RenderContext_GdiPlus& operator=(const RenderContext_GdiPlus&) = delete;

  HDC GetDC() override;
  bool Resize(int width, int height, bool flip = true) override;
  void Clear() override;
  std::unique_ptr<IRenderContext>& Clone(std::unique_ptr<IRenderContext>& out) override;
  HBITMAP DetachBitmap() override;
  BYTE* GetBits() override;
  int GetWidth() override;
  int GetHeight() override;
  void ClearAlpha(const RECT& rect, int alpha = 0) override;
  void RestoreAlpha(const RECT& dirty, const RECT& padding, int alpha = 0) override;

  bool IsRenderTransparent() const override;
  // Returns the previous setting so that callers can put it back. While set, DrawImage sends every
  // part through AlphaBlend instead of StretchBlt.
  bool SetRenderTransparent(bool transparent) override;

  int Save() override;
  void Restore() override;

  POINT OffsetWindowOrg(POINT offset) override;
  POINT SetWindowOrg(POINT origin) override;
  POINT GetWindowOrg() const override;

  void SetClip(const RECT& rect) override;
  void SetRoundClip(const RECT& rect, int width, int height) override;
  void ClearClip() override;

  HRESULT BitBlt(int x, int y, int cx, int cy, HDC src, int src_x = 0, int src_y = 0,
                 DWORD rop = SRCCOPY) override;
  bool AlphaBlend(int x, int y, int cx, int cy, HDC src, int src_x, int src_y, int src_cx,
                  int src_cy, BYTE alpha = 255) override;

  // Works with GDI alone. The bitmap must not be selected into another device context, as it is
  // selected into a temporary one here.
  void DrawImage(const RECT& paint, HBITMAP bitmap, bool has_alpha, const RECT& dest,
                 const RECT& source, const RECT& corners, BYTE fade = 255, bool x_tiled = false,
                 bool y_tiled = false) override;
  // Wraps the image in a frame without a DIB and calls DrawImageFrame, so all its parts are drawn
  // by GDI+.
  void DrawImageWithColorMatrix(const RECT& paint, Gdiplus::Image* image, const RECT& dest,
                                const RECT& source, const RECT& corners, BYTE fade = 255,
                                bool x_tiled = false, bool y_tiled = false) override;
  // At full fade, parts of unchanged size are copied from the DIB and scaled ones are first
  // offered to DrawScaledPart. What remains, and everything in a faded frame, goes to GDI+.
  void DrawImageFrame(const RECT& paint, const ImageFrame& frame, const RECT& dest, const RECT& source,
                      const RECT& corners, BYTE fade = 255, bool x_tiled = false, bool y_tiled = false) override;

  void DrawColor(const RECT& rect, const std::wstring& color_name, BYTE alpha = 255) override;
  void DrawColor(const RECT& rect, DWORD argb, BYTE alpha = 255) override;

  void DrawLine(IPen* pen, int x1, int y1, int x2, int y2) override;
  // Runs from the left-top to the right-bottom corner, so a horizontal line needs equal top and
  // bottom.
  void DrawLine(const RECT& rect, int width, DWORD argb) override;
  void DrawBezier(IPen* pen, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
  // A large outline is drawn as four bands to skip its middle. At width 1 the reach is 3: a 400 x
  // 300 rectangle has a middle of 394 x 294 = 115836 pixels, above the limit of 16384, and is
  // split; a 100 x 100 one has 94 x 94 = 8836 and is drawn in one go.
  void DrawRect(const RECT& rect, int width, DWORD argb) override;
  void DrawRoundRect(const RECT& rect, const SIZE& round, int width, DWORD argb) override;

  void DrawText(const RECT& rect, const std::wstring& text, DWORD argb, const std::wstring& font_id,
                UINT style, BYTE fade = 255, bool line_limit = false) override;
  void DrawTextEx(const RECT& rect, const std::wstring& text, DWORD argb, const std::wstring& font_id,
                  UINT style, ITextEffect* effect, bool line_limit = false) override;

  void DrawEllipse(const RECT& rect, int width, DWORD argb) override;
  void FillEllipse(const RECT& rect, DWORD argb) override;

  RECT MeasureText(const std::wstring& text, const std::wstring& font_id, UINT style,
                   int width = -1) override;

  void DrawPath(const IPath* path, const IPen* pen) override;
  // Draws nothing unless both path and brush are the GDI+ classes and the brush holds a native
  // brush.
  void FillPath(const IPath* path, const IBrush* brush) override;

  // The pixel store, for drawing code outside the render layer that needs a SurfaceGraphics.
  GdiBitmap& GetBitmap() { return bitmap_; }

 private:
  // Uses StretchBlt only for a scaled, opaque, unfaded part on a surface not marked transparent;
  // otherwise AlphaBlend.
  void CopyImagePart(HDC source_dc, bool has_alpha, BYTE fade, const ImagePart& part);
  // Copies an unscaled part of a frame's DIB, cut to the paint rectangle.
  void CopyUnscaledPart(HDC source_dc, bool opaque, const RECT& paint, const ImagePart& part);
  // The text as shown in the rectangle, cut by the shaped layout or by GDI+'s, as drawn.
  std::wstring CutToRoom(Gdiplus::Graphics& graphics, const RECT& rect, const std::wstring& text,
                         const std::wstring& font_id, UINT style, bool shaped);
  void DrawShapedText(Gdiplus::Graphics& graphics, const RECT& rect, const std::wstring& text,
                      const std::wstring& font_id, UINT style, bool line_limit, const Gdiplus::Brush& brush);

  // Created in the constructor and owned; it stays the same across Resize.
  HDC dc_ = nullptr;
  // The level from the latest Save, which Restore returns to.
  int saved_level_ = 0;
  // What dc_ held before the DIB was selected; null while no DIB is selected.
  HGDIOBJ previous_object_ = nullptr;
  bool render_transparent_ = false;
  GdiClip clip_;
  // Destroyed after the destructor's body has run, when dc_ no longer holds the DIB.
  GdiBitmap bitmap_;
  EllipsisCache ellipsis_cache_;
  ShapedText shaped_text_;
};

}  // namespace ui

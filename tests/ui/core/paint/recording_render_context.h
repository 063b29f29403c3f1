/*
 * Lets a test check what a control painted by comparing lines of text instead of pixels. The test
 * makes the log and hands it to the constructor; calls such as Clear then add their lines through
 * Log, and Only picks out the lines a test cares about. Size, transparency and window origin live
 * in fields, from which the getters answer. Text, ellipse, path, Bezier, pen-line, blit and
 * Save/Restore calls have bodies that do nothing, so they leave no line and a test cannot tell
 * from the log that they happened.
 */
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/render/render_context.h"

namespace paint_test {

// A render context that draws nothing and writes each call it gets, as one line of text, to a
// log it shares with the test (so the log outlives a context the control deletes).
class RecordingRenderContext : public ui::IRenderContext {
 public:
  explicit RecordingRenderContext(std::shared_ptr<std::vector<std::string>> log, std::string name = "")
      : log_(std::move(log)), name_(std::move(name)) {}

  // The lines of the log that begin with one of the prefixes (all when none is given).
  static std::vector<std::string> Only(const std::vector<std::string>& log, const std::vector<std::string>& prefixes);

  // The object's own address serves as the handle: it is not null and differs between live
  // contexts, but GDI knows no such device context, so it must not reach a real GDI call.
  HDC GetDC() override { return reinterpret_cast<HDC>(this); }
  bool Resize(int width, int height, bool flip = true) override;
  void Clear() override { Log("Clear"); }
  // No copy is made: out comes back as it was passed, so an empty pointer stays empty.
  std::unique_ptr<IRenderContext>& Clone(std::unique_ptr<IRenderContext>& out) override { return out; }
  HBITMAP DetachBitmap() override { return nullptr; }
  BYTE* GetBits() override { return nullptr; }
  int GetWidth() override { return width_; }
  int GetHeight() override { return height_; }
  void ClearAlpha(const RECT& rect, int alpha) override;
  void RestoreAlpha(const RECT& dirty, const RECT& padding, int alpha) override;
  bool IsRenderTransparent() const override { return transparent_; }
  bool SetRenderTransparent(bool transparent) override;
  // Save keeps nothing and Restore puts nothing back: origin_ holds after Restore whatever it held
  // before it.
  int Save() override { return 0; }
  void Restore() override {}
  POINT OffsetWindowOrg(POINT offset) override;
  POINT SetWindowOrg(POINT origin) override;
  POINT GetWindowOrg() const override { return origin_; }
  void SetClip(const RECT& rect) override;
  void SetRoundClip(const RECT& rect, int width, int height) override;
  void ClearClip() override { Log("ClearClip"); }
  HRESULT BitBlt(int, int, int, int, HDC, int, int, DWORD) override { return S_OK; }
  bool AlphaBlend(int x, int y, int cx, int cy, HDC src, int src_x, int src_y, int src_cx, int src_cy,
                  BYTE alpha) override;
  void DrawImage(const RECT& paint, HBITMAP bitmap, bool has_alpha, const RECT& dest, const RECT& source,
                 const RECT& corners, BYTE fade, bool x_tiled, bool y_tiled) override;
  void DrawImageWithColorMatrix(const RECT& paint, Gdiplus::Image* image, const RECT& dest, const RECT& source,
                                const RECT& corners, BYTE fade, bool x_tiled, bool y_tiled) override;
  void DrawImageFrame(const RECT& paint, const ui::ImageFrame& frame, const RECT& dest, const RECT& source,
                      const RECT& corners, BYTE fade, bool x_tiled, bool y_tiled) override {
    // Only the frame's image is passed on, so a frame is handled exactly like a still image drawn
    // with the same rectangles.
    DrawImageWithColorMatrix(paint, frame.image, dest, source, corners, fade, x_tiled, y_tiled);
  }
  void DrawColor(const RECT& rect, const std::wstring& color_name, BYTE alpha) override;
  void DrawColor(const RECT& rect, DWORD argb, BYTE alpha) override;
  void DrawLine(ui::IPen*, int, int, int, int) override {}
  void DrawLine(const RECT& rect, int width, DWORD argb) override;
  void DrawBezier(ui::IPen*, int, int, int, int, int, int, int, int) override {}
  void DrawRect(const RECT& rect, int width, DWORD argb) override;
  void DrawRoundRect(const RECT& rect, const SIZE& round, int width, DWORD argb) override;
  void DrawText(const RECT&, const std::wstring&, DWORD, const std::wstring&, UINT, BYTE, bool) override {}
  void DrawTextEx(const RECT&, const std::wstring&, DWORD, const std::wstring&, UINT, ui::ITextEffect*,
                  bool) override {}
  void DrawEllipse(const RECT&, int, DWORD) override {}
  void FillEllipse(const RECT&, DWORD) override {}
  // A control that sizes itself by its text gets 0 x 0 here, whatever the arguments.
  RECT MeasureText(const std::wstring&, const std::wstring&, UINT, int) override { return RECT{}; }
  void DrawPath(const ui::IPath*, const ui::IPen*) override {}
  void FillPath(const ui::IPath*, const ui::IBrush*) override {}

 private:
  void Log(const std::string& line);

  std::shared_ptr<std::vector<std::string>> log_;
  std::string name_;
  int width_ = 0;
  int height_ = 0;
  bool transparent_ = false;
  POINT origin_ = {0, 0};
};

// "l,t,r,b"
std::string Text(const RECT& rect);

}  // namespace paint_test

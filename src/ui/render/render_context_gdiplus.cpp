/*
 * Keeps a DIB selected into a memory device context and passes state changes and blits on to GDI.
 * A new context has no surface until Resize succeeds. From then on previous_object_ holds what the
 * device context had selected before, and being non-null it also marks that a DIB is selected.
 * Resize, DetachBitmap and the destructor rely on this to take the DIB out before it is replaced,
 * handed over or deleted.
 */
#include "ui/render/render_context_gdiplus.h"

#include "ui/render/gdiplus_headers.h"

namespace ui {

// The surface, its device-context state and the blits; images, shapes and text have files of
// their own (render_context_*.cpp).

RenderContext_GdiPlus::RenderContext_GdiPlus() {
  // The screen's device context only serves as a model for the memory one and is released at once.
  HDC screen = ::GetDC(nullptr);
  dc_ = CreateCompatibleDC(screen);
  ::ReleaseDC(nullptr, screen);
}

RenderContext_GdiPlus::~RenderContext_GdiPlus() {
  // GDI does not delete a bitmap that is still selected into a device context, so the original
  // object goes back first.
  if (dc_ && previous_object_) SelectObject(dc_, previous_object_);
  if (dc_) DeleteDC(dc_);
  // bitmap_ deletes its DIB after the device context has let go of it.
}

HDC RenderContext_GdiPlus::GetDC() { return dc_; }

bool RenderContext_GdiPlus::Resize(int width, int height, bool flip) {
  if (width == bitmap_.GetWidth() && height == bitmap_.GetHeight()) return false;
  // The old DIB must leave the device context before Init replaces it. If Init then fails, the
  // null previous_object_ records that nothing is selected.
  if (previous_object_) {
    SelectObject(dc_, previous_object_);
    previous_object_ = nullptr;
  }
  const bool made = bitmap_.Init(dc_, width, height, flip);
  if (made) previous_object_ = SelectObject(dc_, bitmap_.GetHBitmap());
  return made;
}

void RenderContext_GdiPlus::Clear() { bitmap_.Clear(); }

// Copies the pixels only. The window origin, clips, saved state and transparency flag of the copy
// start at their defaults, and whatever context out held before is destroyed.
std::unique_ptr<IRenderContext>& RenderContext_GdiPlus::Clone(std::unique_ptr<IRenderContext>& out) {
  auto copy = std::make_unique<RenderContext_GdiPlus>();
  copy->Resize(GetWidth(), GetHeight(), true);
  ::BitBlt(copy->GetDC(), 0, 0, GetWidth(), GetHeight(), dc_, 0, 0, SRCCOPY);
  out = std::move(copy);
  return out;
}

// Null when no DIB is selected. Deselecting comes first because a bitmap can be in only one device
// context at a time, and the caller may want to select it into another.
HBITMAP RenderContext_GdiPlus::DetachBitmap() {
  if (!previous_object_) return nullptr;
  SelectObject(dc_, previous_object_);
  previous_object_ = nullptr;
  return bitmap_.DetachBitmap();
}

BYTE* RenderContext_GdiPlus::GetBits() { return bitmap_.GetBits(); }
int RenderContext_GdiPlus::GetWidth() { return bitmap_.GetWidth(); }
int RenderContext_GdiPlus::GetHeight() { return bitmap_.GetHeight(); }

void RenderContext_GdiPlus::ClearAlpha(const RECT& rect, int alpha) { bitmap_.ClearAlpha(rect, alpha); }

void RenderContext_GdiPlus::RestoreAlpha(const RECT& dirty, const RECT& padding, int alpha) {
  bitmap_.RestoreAlpha(dirty, padding, alpha);
}

bool RenderContext_GdiPlus::IsRenderTransparent() const { return render_transparent_; }

bool RenderContext_GdiPlus::SetRenderTransparent(bool transparent) {
  const bool previous = render_transparent_;
  render_transparent_ = transparent;
  return previous;
}

int RenderContext_GdiPlus::Save() {
  saved_level_ = SaveDC(dc_);
  return saved_level_;
}

// Going back to a saved level also discards every state pushed after it, including those of clips
// set since Save.
void RenderContext_GdiPlus::Restore() { RestoreDC(dc_, saved_level_); }

// Returns the old origin, so a caller can undo the move with SetWindowOrg. From origin (10, 20),
// an offset of (5, 0) sets (15, 20) and returns (10, 20).
POINT RenderContext_GdiPlus::OffsetWindowOrg(POINT offset) {
  POINT previous = {};
  GetWindowOrgEx(dc_, &previous);
  SetWindowOrgEx(dc_, previous.x + offset.x, previous.y + offset.y, nullptr);
  return previous;
}

POINT RenderContext_GdiPlus::SetWindowOrg(POINT origin) {
  POINT previous = {};
  GetWindowOrgEx(dc_, &previous);
  SetWindowOrgEx(dc_, origin.x, origin.y, nullptr);
  return previous;
}

POINT RenderContext_GdiPlus::GetWindowOrg() const {
  POINT origin = {};
  GetWindowOrgEx(dc_, &origin);
  return origin;
}

void RenderContext_GdiPlus::SetClip(const RECT& rect) {
  RECT copy = rect;
  clip_.CreateClip(dc_, copy);
}

void RenderContext_GdiPlus::SetRoundClip(const RECT& rect, int width, int height) {
  RECT copy = rect;
  clip_.CreateRoundClip(dc_, copy, width, height);
}

void RenderContext_GdiPlus::ClearClip() { clip_.ClearClip(dc_); }

HRESULT RenderContext_GdiPlus::BitBlt(int x, int y, int cx, int cy, HDC src, int src_x, int src_y,
                                      DWORD rop) {
  return ::BitBlt(dc_, x, y, cx, cy, src, src_x, src_y, rop);
}

bool RenderContext_GdiPlus::AlphaBlend(int x, int y, int cx, int cy, HDC src, int src_x, int src_y,
                                       int src_cx, int src_cy, BYTE alpha) {
  // With AC_SRC_ALPHA the source colours must already be multiplied by their alpha; the constant
  // alpha then scales the whole source. An opaque source value of 200 at alpha 51 over 100 gives
  // 200 * 0.2 + 100 * 0.8 = 120.
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
  return ::AlphaBlend(dc_, x, y, cx, cy, src, src_x, src_y, src_cx, src_cy, blend) != FALSE;
}

}  // namespace ui

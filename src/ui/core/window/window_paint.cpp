/*
 * Carries a window from pending layout to pixels on the screen. Paint places the controls, gathers
 * the dirty rectangles, draws the root into an off-screen surface and has Present copy them out.
 * The order counts: layout comes before the rectangles are taken because it adds to them, and the
 * update region is read before BeginPaint empties it. Changes that drawing itself causes stay in
 * dirty_ or layout_pending_ and lead to another frame. PrepareFirstSurface can create the surface
 * ahead of the first paint, and the prefault working on its memory must end before anything draws
 * there or resizes it.
 */
#include <algorithm>
#include <cstdio>
#include <vector>

#include "runtime/monotonic_clock.h"
#include "runtime/scoped_flag.h"
#include "ui/core/box/box.h"
#include "ui/core/window/window.h"
#include "ui/render/region_rects.h"

namespace ui {

namespace {

constexpr UINT kVisible = 0x1;
constexpr UINT kSelfFirst = 0x80000000;

RECT Shrink(RECT rect, const RECT& by) {
  rect.left += by.left;
  rect.top += by.top;
  rect.right -= by.right;
  rect.bottom -= by.bottom;
  return rect;
}

bool HasPositiveSide(const RECT& rect) {
  return rect.left > 0 || rect.top > 0 || rect.right > 0 || rect.bottom > 0;
}

// A layered window that sticks out of the virtual screen gets its off-screen parts painted too.
void WidenBeyondScreen(const RECT& window_rect, const RECT& client, RECT& update) {
  // The virtual screen spans all monitors; its left and top are negative when a monitor lies left
  // of or above the primary one.
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int right = left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int bottom = top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // The update rectangle is in client coordinates; the screen edges are moved there too.
  const int dx = window_rect.left;
  const int dy = window_rect.top;
  // An update that starts exactly at the screen's edge was cut there, so it is widened to the
  // client's edge. With the window at -50 and the screen at 0, that edge is 50 in client
  // coordinates: an update from 50 is moved to 0, one from 80 stays.
  if (window_rect.left < left && update.left == left - dx) update.left = client.left;
  if (window_rect.top < top && update.top == top - dy) update.top = client.top;
  if (window_rect.right > right && update.right == right - dx) update.right = client.right;
  if (window_rect.bottom > bottom && update.bottom == bottom - dy) update.bottom = client.bottom;
}

RECT BoundsOf(const std::vector<RECT>& rects) {
  RECT bounds = {0, 0, 0, 0};
  // UnionRect ignores an empty rectangle, so the zero start does not pull the origin in:
  // {10,10,20,20} and {40,5,50,15} give {10,5,50,20}.
  for (const RECT& rect : rects) UnionRect(&bounds, &bounds, &rect);
  return bounds;
}

}  // namespace

Control* Window::NeedsArrangeVisitor(Control* control, void*) {
  return control->IsArrangePending() ? control : nullptr;
}

SIZE Window::EstimateRootWindowSize() {
  const SIZE estimate = root_->EstimateSize(SIZE{99999, 99999});
  // A negative maximum means no limit. The maximum is applied last and wins over a larger minimum:
  // 300 with minimum 400 and maximum 350 becomes 350.
  auto fit = [](int value, int minimum, int maximum) {
    value = std::max(value, minimum);
    return maximum >= 0 ? std::min(value, maximum) : value;
  };
  return SIZE{fit(estimate.cx, root_->GetMinWidth(), root_->GetMaxWidth()),
              fit(estimate.cy, root_->GetMinHeight(), root_->GetMaxHeight())};
}

// Resizes the window when at least one side of the root is auto (-2); both sides then come from
// the estimate. MoveWindow sends WM_SIZE before it returns when the size changes, so Paint reads
// the client rectangle after this call.
void Window::FitWindowToRoot() {
  if (!layout_pending_ || !root_->IsArrangePending()) return;
  if (root_->GetFixedWidth() != -2 && root_->GetFixedHeight() != -2) return;
  const SIZE size = EstimateRootWindowSize();
  RECT window_rect;
  GetWindowRect(hwnd_, &window_rect);
  MoveWindow(hwnd_, window_rect.left, window_rect.top, size.cx, size.cy, TRUE);
}

void Window::ArrangePendingControls(const RECT& client) {
  // Cleared before any control is placed, so a request raised during the placing survives and
  // Paint asks for another frame.
  layout_pending_ = false;
  if (IsRectEmpty(&client)) return;
  // Placing the root lays out the tree from the top, so the search for single pending controls is
  // skipped.
  if (root_->IsArrangePending()) {
    root_->SetPos(client);
    return;
  }
  // Each pass places one pending control again at its own place, which clears its flag.
  while (Control* pending =
             root_->FindControl(&Window::NeedsArrangeVisitor, nullptr, kVisible | kSelfFirst)) {
    pending->SetPos(pending->GetPos(true));
    if (pending->IsArrangePending()) break;  // a control that never settles must not hang us
  }
}

// Picks the area whose alpha is repaired after drawing, by the first case that applies: the inside
// of the shadow box, the root less alpha_fix_corner_, or a centred area of the size in
// previous_initial_size_. An empty overlap with the update in the first two cases ends the work.
void Window::RestoreAlpha(const RECT& update, const SIZE& window_size) {
  ShadowBox* shadow_box = shadow_.GetShadowBox();
  RECT fix;
  if (shadow_.IsAttached() && shadow_box && render_offset_.x == 0 && render_offset_.y == 0) {
    const RECT inner = shadow_box->GetPaddingPos();
    if (!IntersectRect(&fix, &update, &inner)) return;
    const RECT padding = shadow_box->GetLayout()->GetPadding();
    const RECT keep{padding.left + 1, padding.top + 1, padding.right + 1, padding.bottom + 1};
    render_context_->RestoreAlpha(fix, keep, 0);
    return;
  }
  if (HasPositiveSide(alpha_fix_corner_)) {
    Box* box = dynamic_cast<Box*>(root_.get());
    const RECT inner = Shrink(box ? box->GetPaddingPos() : root_->GetPos(true), alpha_fix_corner_);
    if (!IntersectRect(&fix, &update, &inner)) return;
    render_context_->RestoreAlpha(fix, RECT{0, 0, 0, 0}, 0);
    return;
  }
  const SIZE previous = previous_initial_size_;
  if (previous.cx <= 0 || previous.cy <= 0) return;
  const RECT s = shadow_.IsAttached() ? shadow_.GetShadowCorner() : RECT{0, 0, 0, 0};
  // Centres the previous size in the window. Without shadow or edging, a window 400 wide and a
  // previous width of 300 give dx 200, so the area runs from 50 to 350. The edging pulls the sides
  // in.
  const int dx = (window_size.cx - 2 * (s.left + s.right)) / 2;
  const int dy = (window_size.cy - 2 * (s.top + s.bottom)) / 2;
  fix = RECT{edging_.left - previous.cx / 2 + dx, edging_.top - previous.cy / 2 + dy,
             previous.cx / 2 - edging_.right + dx, previous.cy / 2 - edging_.bottom + dy};
  render_context_->RestoreAlpha(fix, RECT{0, 0, 0, 0}, 0);
}

void Window::LayOutBeforePaint(const RECT& client) {
  if (!layout_pending_) return;
  ArrangePendingControls(client);
  // The fade starts once the controls have their places. Paint copies this flag beforehand,
  // because it is cleared here.
  if (first_show_pending_) {
    first_show_pending_ = false;
    FadeIn();
  }
}

std::vector<RECT> Window::TakeUpdateRects(const RECT& client, const RECT& window_rect) {
  DirtyRegion region;
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  // The comparison rules out both an error (0) and an empty region (1). BeginPaint validates the
  // region, so this must run before it.
  if (update && GetUpdateRgn(hwnd_, update, FALSE) > NULLREGION) {
    for (const RECT& rect : RegionRects(update)) region.Add(rect);
  }
  if (update) DeleteObject(update);
  // The window's own rectangles are taken out here; those added later belong to the next frame.
  for (const RECT& rect : dirty_.Take()) region.Add(rect);
  std::vector<RECT> rects;
  for (RECT rect : region.rects()) {
    if (layered_) WidenBeyondScreen(window_rect, client, rect);
    if (IntersectRect(&rect, &rect, &client)) rects.push_back(rect);
  }
  return rects;
}

void Window::PaintRect(const RECT& rect, const SIZE& window_size) {
  if (layered_) render_context_->ClearAlpha(rect, 0);
  render_context_->SetClip(rect);
  const POINT old_origin = render_context_->OffsetWindowOrg(render_offset_);
  // The root is drawn first and its children over it, both shifted by render_offset_. Origin and
  // clip are put back afterwards, so the next rectangle starts from the same state.
  root_->Paint(render_context_.get(), rect);
  root_->PaintChildren(render_context_.get(), rect);
  render_context_->SetWindowOrg(old_origin);
  render_context_->ClearClip();
  if (layered_) RestoreAlpha(rect, window_size);
}

void Window::Present(HDC paint_dc, const std::vector<RECT>& rects, const RECT& window_rect, const SIZE& size) {
  if (!layered_) {
    // The window's own device context: rectangles that joined after the system was asked lie
    // outside the paint context's clip.
    HDC target = hdc_ ? hdc_ : paint_dc;
    for (const RECT& r : rects) {
      ::BitBlt(target, r.left, r.top, r.right - r.left, r.bottom - r.top, render_context_->GetDC(), r.left,
               r.top, SRCCOPY);
    }
    return;
  }
  POINT destination{window_rect.left, window_rect.top};
  POINT source{0, 0};
  SIZE surface_size = size;
  // The window's overall alpha is multiplied with the alpha of the individual pixels.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(alpha_), AC_SRC_ALPHA};
  // Windows copies only the dirty rectangle; a new alpha or size needs the whole surface.
  const bool whole = presented_alpha_ != alpha_ || presented_size_.cx != size.cx || presented_size_.cy != size.cy;
  RECT dirty = BoundsOf(rects);
  // Position and size only when they change: passed each time, they cost a window move.
  UPDATELAYEREDWINDOWINFO info = {sizeof(info),      nullptr, whole ? &destination : nullptr,
                                  whole ? &surface_size : nullptr, render_context_->GetDC(), &source, 0, &blend,
                                  ULW_ALPHA,         whole ? nullptr : &dirty};
  // Recorded only after success: when the call fails with a new alpha or size, the next present
  // still sees the difference and sends the whole surface again.
  if (UpdateLayeredWindowIndirect(hwnd_, &info)) {
    presented_alpha_ = alpha_;
    presented_size_ = size;
  }
}

void Window::ReportEarlyPaint(const LARGE_INTEGER& started, const std::vector<RECT>& rects) {
  constexpr int kReportedPaints = 3;
  if (paints_reported_ >= kReportedPaints) return;
  ++paints_reported_;
  LARGE_INTEGER now = {}, frequency = {};
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  // Ticks over ticks per second, in milliseconds: 25,000 ticks at 10,000,000 per second give 2.5
  // ms.
  const double ms = 1000.0 * static_cast<double>(now.QuadPart - started.QuadPart) / static_cast<double>(frequency.QuadPart);
  int64_t pixels = 0;
  // Widened before the multiplication, so a large area can't overflow an int.
  for (const RECT& r : rects) pixels += static_cast<int64_t>(r.right - r.left) * (r.bottom - r.top);
  wchar_t text[160];
  swprintf(text, 160, L"ui::Window paint %d: %.2f ms, %d rectangles, %lld pixels\n", paints_reported_, ms,
           static_cast<int>(rects.size()), static_cast<long long>(pixels));
  OutputDebugStringW(text);
}

void Window::PrepareFirstSurface() {
  RECT client;
  if (!hwnd_ || !render_context_ || !GetClientRect(hwnd_, &client) || client.right <= 0 || client.bottom <= 0) return;
  surface_prefault_.reset();
  if (!ResizeSurface({client.right, client.bottom})) return;
  // Four bytes per pixel, multiplied as size_t: 1920 by 1080 gives 8,294,400 bytes.
  surface_prefault_ = std::make_unique<FreshMemoryPrefault>(
      render_context_->GetBits(), static_cast<size_t>(client.right) * static_cast<size_t>(client.bottom) * 4);
}

bool Window::ResizeSurface(const SIZE& size) {
  // Nothing writes into the surface while its pages are being brought in, nor frees it.
  surface_prefault_.reset();
  // True makes Paint redraw the whole client area; after false it goes on with the dirty
  // rectangles alone.
  if (!render_context_->Resize(size.cx, size.cy)) return false;
  render_context_->SetRenderTransparent(!shadow_.IsAttached());
  return true;
}

void Window::Paint() {
  PAINTSTRUCT ps;
  // Whatever road the frame came by, this is it; a frame waiting for its timer too.
  DropFrame();
  surface_prefault_.reset();
  const int64_t started = nbase::MonotonicMicros();
  LARGE_INTEGER counter_at_start = {};
  QueryPerformanceCounter(&counter_at_start);
  if (IsIconic(hwnd_) || !root_ || !render_context_) {
    // Kept while minimised: restoring lays the tree out and repaints it anyway.
    if (!root_ || !render_context_) dirty_.Clear();
    // Nothing is drawn, but the pair still validates the update region; without it Windows would
    // keep sending WM_PAINT.
    BeginPaint(hwnd_, &ps);
    EndPaint(hwnd_, &ps);
    return;
  }
  FitWindowToRoot();
  RECT client;
  RECT window_rect;
  GetClientRect(hwnd_, &client);
  GetWindowRect(hwnd_, &window_rect);
  const SIZE size{client.right - client.left, client.bottom - client.top};
  const SIZE window_size{window_rect.right - window_rect.left, window_rect.bottom - window_rect.top};

  std::vector<RECT> rects;
  bool presented = false;
  {
    // Changes made from here on join this paint; the layout's own invalidations among them.
    nbase::ScopedFlag painting(painting_);
    // Read before the layout, which clears it; a first show paints the whole client area.
    const bool first_show = first_show_pending_;
    LayOutBeforePaint(client);
    rects = TakeUpdateRects(client, window_rect);
    if (ResizeSurface(size) || first_show) rects.assign(1, client);
    // A layered window whose alpha alone changed is presented with no rectangles: nothing is
    // redrawn, and Present sends the existing surface with the new alpha.
    presented = !rects.empty() || (layered_ && presented_alpha_ != alpha_);
    BeginPaint(hwnd_, &ps);
    if (presented) {
      for (const RECT& rect : rects) PaintRect(rect, window_size);
      Present(ps.hdc, rects, window_rect, size);
    }
    EndPaint(hwnd_, &ps);
  }
  if (!presented) {
    // An unpresented pass is neither timed nor counted as the first frame, but a layout requested
    // meanwhile still gets its frame.
    if (layout_pending_) RequestFrame();
    return;
  }
  frame_clock_.Painted(started, nbase::MonotonicMicros());
  ReportEarlyPaint(counter_at_start, rects);
  if (!frame_presented_) {
    // Set before the call, so a paint started by the handler does not report the first frame
    // again.
    frame_presented_ = true;
    OnFirstFramePresented();
  }
  // What the paint itself changed (an animation's first frame, a control the layout showed)
  // waits for the next frame.
  if (!dirty_.IsEmpty() || layout_pending_) RequestFrame();
}

}  // namespace ui

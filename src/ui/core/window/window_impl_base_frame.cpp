/*
 * Answers the system's questions about a window without a native frame: what lies under the
 * pointer, how large it may grow, where it sits when maximised and what outline it has.
 * RouteToHandler calls the handlers here with handled already true, and the hit test keeps it so
 * because its answer is final. The others adjust the structure behind lparam, or the window
 * itself, and clear the flag so that Window::HandleMessage still sees the message.
 */
#include <windowsx.h>

#include "ui/core/dpi_scaler.h"
#include "ui/core/window/caption_pass_through.h"
#include "ui/core/window/frame_hit_test.h"
#include "ui/core/window/track_limits.h"
#include "ui/core/window/window_impl_base.h"

// How the frameless window behaves as a frame: hit testing, track sizes, maximising on the right
// monitor, DPI changes, round corners and centring.

namespace ui {

namespace {

MONITORINFO MonitorInfoOf(HMONITOR monitor) {
  MONITORINFO info = {};
  // GetMonitorInfoW fails unless the size is filled in first.
  info.cbSize = sizeof(info);
  GetMonitorInfoW(monitor, &info);
  return info;
}

RECT Shrunk(RECT rect, const RECT& by) {
  rect.left += by.left;
  rect.top += by.top;
  rect.right -= by.right;
  rect.bottom -= by.bottom;
  return rect;
}

}  // namespace

// Takes client coordinates; a point over no control does not drag.
bool WindowImplBase::IsDraggableAt(POINT point) {
  Control* control = FindControlAt(point);
  return control && !IsCaptionPassThrough(control);
}

LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lparam, bool& handled) {
  handled = true;
  // The signed macros matter on monitors left of or above the primary one: x = -10 read with
  // LOWORD would become 65526.
  POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  ScreenToClient(GetHWND(), &point);
  RECT client;
  GetClientRect(GetHWND(), &client);
  // Borders and caption are measured from the visible edge inside the shadow: a client width of
  // 800 with 10 of shadow on each side leaves 10 to 790.
  if (IsShadowAttached()) client = Shrunk(client, GetShadowCorner());
  FrameHitTest test{client, chrome().size_box, chrome().caption, IsZoomed(GetHWND()) != FALSE,
                    [this](POINT p) { return IsDraggableAt(p); }};
  return test.At(point);
}

LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lparam, bool& handled) {
  handled = false;
  auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
  if (!info) return 0;
  const MONITORINFO monitor = MonitorInfoOf(MonitorFromWindow(GetHWND(), MONITOR_DEFAULTTONEAREST));
  RECT work = monitor.rcWork;
  // Track positions are relative to the monitor, not the screen: a work area from 1920 to 3840 on
  // a monitor starting at 1920 becomes 0 to 1920.
  OffsetRect(&work, -monitor.rcMonitor.left, -monitor.rcMonitor.top);
  const RECT shadow = IsShadowAttached() ? GetShadowCorner() : RECT{0, 0, 0, 0};
  TrackLimits{work, maximized_rect_, GetMinInfo(), GetMaxInfo(), shadow}.ApplyTo(*info);
  return 0;
}

LRESULT WindowImplBase::OnWindowPosChanging(UINT, WPARAM, LPARAM lparam, bool& handled) {
  handled = false;
  auto* pos = reinterpret_cast<WINDOWPOS*>(lparam);
  if (!pos || !IsZoomed(GetHWND()) || !(pos->flags & SWP_FRAMECHANGED)) return 0;
  HMONITOR nearest = MonitorFromWindow(GetHWND(), MONITOR_DEFAULTTONEAREST);
  if (nearest == MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY)) return 0;
  // Maximised on a secondary monitor: cover that monitor's work area.
  const RECT work = MonitorInfoOf(nearest).rcWork;
  // Screen coordinates here, so the work area is used without the offset OnGetMinMaxInfo applies.
  pos->x = work.left;
  pos->y = work.top;
  pos->cx = work.right - work.left;
  pos->cy = work.bottom - work.top;
  return 0;
}

LRESULT WindowImplBase::OnDpiChanged(UINT, WPARAM wparam, LPARAM, bool& handled) {
  handled = false;
  // The scaler gets the new DPI before the shadow hears of the change.
  DpiScaler::Instance().SetDisplayDpi(LOWORD(wparam));
  if (IsShadowAttached()) shadow().DpiChanged();
  return 0;
}

LRESULT WindowImplBase::OnSize(UINT, WPARAM, LPARAM, bool& handled) {
  handled = false;
  const SIZE round = chrome().round_corner;
  HWND hwnd = GetHWND();
  if (IsIconic(hwnd) || (round.cx == 0 && round.cy == 0)) return 0;
  RECT window;
  GetWindowRect(hwnd, &window);
  // The region excludes its right and bottom edges, hence the extra pixel: a window 800 wide needs
  // 801.
  HRGN region = CreateRoundRectRgn(0, 0, window.right - window.left + 1,
                                   window.bottom - window.top + 1, round.cx, round.cy);
  // The system owns the region once it is the window's.
  if (region && !SetWindowRgn(hwnd, region, TRUE)) DeleteObject(region);
  return 0;
}

void WindowImplBase::CenterWindow() {
  HWND hwnd = GetHWND();
  RECT window;
  GetWindowRect(hwnd, &window);
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  HWND owner = GetWindow(hwnd, GW_OWNER);
  RECT reference;
  if (owner && !IsIconic(owner)) {
    GetWindowRect(owner, &reference);
  } else {
    // A minimised owner still picks the monitor.
    reference = MonitorInfoOf(MonitorFromWindow(owner ? owner : hwnd, MONITOR_DEFAULTTONEAREST)).rcWork;
  }
  int left = (reference.left + reference.right) / 2 - width / 2;
  int top = (reference.top + reference.bottom) / 2 - height / 2;
  if (!owner) {
    const RECT& work = reference;
    // The left and top edges win when the window is too big: 2000 wide on a work area of 0 to 1920
    // gives -40, moved to 0.
    if (left < work.left) left = work.left;
    else if (left + width > work.right) left = work.right - width;
    if (top < work.top) top = work.top;
    else if (top + height > work.bottom) top = work.bottom - height;
  }
  SetWindowPos(hwnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace ui

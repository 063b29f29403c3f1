/*
 * Turns mouse messages into control events. A handler works out the client position, finds the
 * control there and records it: hot_ is the control the pointer rests on, pressed_ the one a
 * button went down on. A press takes the capture, so pressed_ goes on receiving moves until a
 * release, a context menu or a loss of focus ends it. Mouse moves and presses are ignored while
 * touch_ or pointer_ holds a control, which keeps one kind of input in charge at a time.
 */
#include <windowsx.h>

#include "ui/core/window/window.h"

namespace ui {

namespace {

// Serves until the tooltip window exists; from then on its own initial delay sets the hover time.
constexpr UINT kDefaultHoverMs = 200;

// The macros keep the sign, which matters while the capture brings positions from outside the
// window: 0xFFFF reads as -1, not 65535. An lparam of -1 thus means the point (-1, -1).
POINT ClientPoint(LPARAM lparam) { return POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}; }

// For messages that carry screen coordinates, such as the wheel and the context menu.
POINT ScreenToClientPoint(HWND hwnd, LPARAM lparam) {
  POINT point = ClientPoint(lparam);
  ScreenToClient(hwnd, &point);
  return point;
}

}  // namespace

// Null counts as not owned, so callers need no null test of their own.
bool Window::IsOwned(const Control* control) const {
  return control && control->GetWindow() == this;
}

void Window::TakeCapture() {
  SetCapture(hwnd_);
  capture_held_ = true;
}

void Window::DropCapture() {
  ReleaseCapture();
  capture_held_ = false;
}

// Returning the control marks a hit. PtInRect leaves out the right and bottom edges: a control
// from 0 to 10 is hit at 9 but not at 10, so neighbours never share a pixel.
Control* Window::HitTestVisitor(Control* control, void* point) {
  const RECT pos = control->GetPos(true);
  return PtInRect(&pos, *static_cast<const POINT*>(point)) ? control : nullptr;
}

Control* Window::FindControlAt(POINT point) {
  if (!root_) return nullptr;
  return root_->FindControl(&Window::HitTestVisitor, &point, 0x1 | 0x4 | 0x8);
}

// Sends the leave before the enter. False means the control found belongs to another window; hot_
// then stays as it was and callers send nothing more. A point over no control still returns true,
// after the old hot control got its leave.
bool Window::UpdateHotControl(POINT point, WPARAM wparam, LPARAM lparam) {
  under_mouse_ = FindControlAt(point);
  if (under_mouse_ && !IsOwned(under_mouse_)) return false;
  if (hot_ && hot_ != under_mouse_) {
    Control* leaving = hot_;
    // Cleared before the event, so a handler that leads back here does not send the same control a
    // second leave.
    hot_ = nullptr;
    leaving->SendEvent(EventType::MouseLeave, 0, 0, 0, point);
    HideTooltip();
  }
  if (under_mouse_ && under_mouse_ != hot_) {
    hot_ = under_mouse_;
    hot_->SendEvent(EventType::MouseEnter, wparam, lparam, 0, point);
  }
  return true;
}

void Window::OnMouseMove(WPARAM wparam, LPARAM lparam) {
  if (touch_ || pointer_) return;
  // Windows ends the tracking once it has reported, so OnMouseHover and OnMouseLeave clear the
  // flag and the next move asks again.
  if (!mouse_tracking_) {
    TRACKMOUSEEVENT track = {};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = hwnd_;
    track.dwHoverTime =
        tooltip_ ? static_cast<DWORD>(SendMessageW(tooltip_, TTM_GETDELAYTIME, TTDT_INITIAL, 0))
                 : kDefaultHoverMs;
    TrackMouseEvent(&track);
    mouse_tracking_ = true;
  }
  const POINT point = ClientPoint(lparam);
  last_mouse_point_ = point;
  if (!UpdateHotControl(point, wparam, lparam)) return;
  // A pressed control gets the moves even when the pointer is over another one, as a dragged thumb
  // needs.
  Control* target = pressed_ ? pressed_ : under_mouse_;
  if (target) target->SendEvent(EventType::MouseMove, wparam, lparam, 0, point);
}

void Window::OnButtonDown(EventType type, bool take_focus, WPARAM wparam, LPARAM lparam) {
  if (touch_ || pointer_) return;
  EndKeyboardFocus();
  ::SetFocus(hwnd_);
  const POINT point = ClientPoint(lparam);
  last_mouse_point_ = point;
  Control* control = FindControlAt(point);
  if (!IsOwned(control)) return;
  // Recorded before the focus moves, so that the test at the end can notice if a focus handler
  // changed it.
  pressed_ = control;
  if (take_focus) control->SetFocus();
  TakeCapture();
  // The focus change may have deleted or replaced the control.
  if (pressed_ == control) control->SendEvent(type, wparam, lparam, 0, point);
}

void Window::OnButtonUp(EventType type, bool keep_pressed, WPARAM wparam, LPARAM lparam) {
  const POINT point = ClientPoint(lparam);
  last_mouse_point_ = point;
  DropCapture();
  Control* control = pressed_;
  if (!control) return;
  // A right release keeps the record for the context-menu message that follows it.
  if (!keep_pressed) pressed_ = nullptr;
  control->SendEvent(type, wparam, lparam, 0, point);
}

void Window::OnContextMenu(WPARAM wparam, LPARAM lparam) {
  const POINT point = ScreenToClientPoint(hwnd_, lparam);
  last_mouse_point_ = point;
  Control* control = pressed_;
  if (!control) return;
  DropCapture();
  pressed_ = nullptr;
  control->SendEvent(EventType::InternalMenu, wparam, reinterpret_cast<LPARAM>(control), 0, point);
}

void Window::OnMouseWheel(WPARAM wparam, LPARAM lparam) {
  const POINT point = ScreenToClientPoint(hwnd_, lparam);
  last_mouse_point_ = point;
  Control* control = FindControlAt(point);
  if (!IsOwned(control)) return;
  // A wheel step of -120 keeps its sign across the full width of WPARAM, so a receiver that casts
  // back to a signed type reads -120 again.
  const WPARAM delta = static_cast<WPARAM>(static_cast<INT_PTR>(GET_WHEEL_DELTA_WPARAM(wparam)));
  control->SendEvent(EventType::ScrollWheel, delta, lparam);
}

bool Window::OnSetCursor(WPARAM wparam, LPARAM lparam) {
  // Outside the client area default processing picks the cursor, such as the resize arrows on the
  // border.
  if (LOWORD(lparam) != HTCLIENT) return false;
  // The cursor stays as it is during a press or drag, whatever control lies beneath.
  if (pressed_ || touch_ || pointer_) return true;
  POINT point{0, 0};
  GetCursorPos(&point);
  ScreenToClient(hwnd_, &point);
  last_mouse_point_ = point;
  Control* control = FindControlAt(point);
  if (!control) return false;
  control->SendEvent(EventType::SetCursor, wparam, lparam, 0, point);
  return true;
}

void Window::OnMouseLeave() {
  HideTooltip();
  if (pressed_) {
    // The capture brings the pressed control every real move, inside the window or out: a move
    // to (-1, -1) would be a jump the pointer never made (a dragged thumb would spring back).
    // The leave only ends the hot look.
    UpdateHotControl(POINT{-1, -1}, 0, static_cast<LPARAM>(-1));
  } else if (mouse_tracking_ || hot_) {
    // A hover ends the tracking of the hover only: the pointer leaving straight after one must
    // still end the hot look of the control it rested on.
    SendMessageW(hwnd_, WM_MOUSEMOVE, 0, static_cast<LPARAM>(-1));
  }
  // Cleared last: after a hover the move sent above starts the tracking again, and the flag must
  // not outlive the leave.
  mouse_tracking_ = false;
}

void Window::OnClose() {
  const POINT none{0, 0};
  if (hot_) hot_->SendEvent(EventType::MouseLeave, 0, 0, 0, none);
  // Read afresh each time: a handler may delete a control, which the window then forgets.
  for (Control** held : {&pressed_, &touch_, &pointer_}) {
    if (*held) (*held)->SendEvent(EventType::ButtonUp, 0, 0, 0, none);
  }
  SetFocus(nullptr);
  if (HWND owner = GetWindow(hwnd_, GW_OWNER)) ::SetFocus(owner);
}

void Window::OnKillFocus(LPARAM lparam, WPARAM wparam) {
  last_mouse_point_ = ClientPoint(lparam);
  Control* target = pointer_ ? pointer_ : (touch_ ? touch_ : pressed_);
  // A control that does not ask for a release on focus loss keeps both its press and the capture.
  if (!target || !target->IsReleaseOnFocusLoss()) return;
  DropCapture();
  // Forgotten before the event, so the handler already sees a window with nothing pressed.
  pressed_ = touch_ = pointer_ = nullptr;
  target->SendEvent(EventType::ButtonUp, wparam, lparam, 0, last_mouse_point_);
}

void Window::OnSize(WPARAM wparam) {
  if (focus_) focus_->SendEvent(EventType::WindowSize, 0, 0, 0, POINT{0, 0});
  if (root_) root_->Arrange();
  // Minimising leaves the shadow's corner as it was.
  if (wparam == SIZE_MAXIMIZED || wparam == SIZE_RESTORED) {
    shadow_.MaximizedOrRestored(wparam == SIZE_MAXIMIZED);
  }
  OnResized();
}

}  // namespace ui

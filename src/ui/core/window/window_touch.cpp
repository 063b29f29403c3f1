/*
 * Feeds touch and pen input through the same press, move and release steps as the mouse. WM_TOUCH
 * messages work on touch_, pointer messages on pointer_, and neither starts or moves a press while
 * another kind of input holds a control. A press records the control, focuses it and takes the
 * capture before the event goes out; the release drops the capture. The user32 functions used to
 * read the input are looked up through OptionalUser32 and may be null, in which case no event is
 * sent.
 */
#include <vector>

#include "ui/core/window/optional_user32.h"
#include "ui/core/window/window.h"

namespace ui {

namespace {

// Closes the touch-input handle however the handling ends.
class TouchHandleCloser {
 public:
  explicit TouchHandleCloser(HTOUCHINPUT handle) : handle_(handle) {}
  // A copy would close the same handle a second time.
  TouchHandleCloser(const TouchHandleCloser&) = delete;
  TouchHandleCloser& operator=(const TouchHandleCloser&) = delete;
  ~TouchHandleCloser() {
    if (auto close = OptionalUser32::Get().close_touch_input_handle) close(handle_);
  }

 private:
  HTOUCHINPUT handle_;
};

}  // namespace

void Window::OnTouch(WPARAM wparam, LPARAM lparam) {
  const HTOUCHINPUT handle = reinterpret_cast<HTOUCHINPUT>(lparam);
  TouchHandleCloser closer(handle);
  const UINT count = LOWORD(wparam);
  auto get_info = OptionalUser32::Get().get_touch_input_info;
  if (count < 1 || !get_info) return;
  std::vector<TOUCHINPUT> inputs(count);
  // All contacts are fetched, but only the first one drives the controls.
  if (!get_info(handle, count, inputs.data(), sizeof(TOUCHINPUT)) || inputs[0].dwID == 0) return;

  const TOUCHINPUT& input = inputs[0];
  // Touch positions are screen coordinates in hundredths of a pixel: 12345 becomes 123.
  POINT point{input.x / 100, input.y / 100};
  ScreenToClient(hwnd_, &point);

  if (input.dwFlags & TOUCHEVENTF_DOWN) {
    if (pressed_ || pointer_) return;
    EndKeyboardFocus();
    ::SetFocus(hwnd_);
    last_touch_point_ = point;
    Control* control = FindControlAt(point);
    if (!IsOwned(control)) return;
    touch_ = control;
    control->SetFocus();
    TakeCapture();
    if (touch_ == control) control->SendEvent(EventType::TouchDown, 0, lparam, 0, point);
  } else if (input.dwFlags & TOUCHEVENTF_MOVE) {
    if (pressed_ || pointer_) return;
    // A resting finger keeps reporting the same pixel; such repeats send no event.
    if (point.x == last_touch_point_.x && point.y == last_touch_point_.y) return;
    last_touch_point_ = point;
    // touch_ is tested again because the leave and enter events sent by UpdateHotControl may have
    // ended the touch.
    if (touch_ && UpdateHotControl(point, wparam, lparam) && touch_) {
      touch_->SendEvent(EventType::TouchMove, 0, 0, 0, point);
    }
  } else if (input.dwFlags & TOUCHEVENTF_UP) {
    last_touch_point_ = point;
    DropCapture();
    Control* control = touch_;
    touch_ = nullptr;
    if (control) control->SendEvent(EventType::TouchUp, 0, lparam, 0, point);
  }
}

void Window::OnPointer(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  // Further fingers are marked handled, so default processing makes no touch or mouse messages of
  // them.
  if (!(HIWORD(wparam) & kPointerFlagPrimary)) {
    handled = true;
    return;
  }
  const OptionalUser32& user32 = OptionalUser32::Get();
  const UINT32 id = LOWORD(wparam);
  DWORD type = 0;
  if (!user32.get_pointer_type || !user32.get_pointer_type(id, &type)) return;
  POINT point{0, 0};
  UINT32 pressure = 0;
  if (type == kPointerTypeTouch) {
    PointerTouchInfo info = {};
    if (!user32.get_pointer_touch_info || !user32.get_pointer_touch_info(id, &info)) return;
    point = info.pointer_info.pixel_location;
    pressure = info.pressure;
  } else if (type == kPointerTypePen) {
    PointerPenInfo info = {};
    if (!user32.get_pointer_pen_info || !user32.get_pointer_pen_info(id, &info)) return;
    point = info.pointer_info.pixel_location;
    pressure = info.pressure;
  } else {
    return;  // mouse pointers arrive again as mouse messages
  }
  ScreenToClient(hwnd_, &point);
  // The factor is 1/1024, which maps the pressure range of 0 to 1024 onto 0 to 1: 512 gives 0.5.
  const float force = static_cast<float>(pressure) * 0.0009765625f;

  if (message == kPointerUpdate || message == kPointerDown) {
    if (pressed_ || touch_) {
      handled = true;
      return;
    }
    last_mouse_point_ = point;
    if (message == kPointerUpdate) {
      // Without a press, as with a pen hovering, the update stays unhandled and may come back as a
      // mouse message.
      if (!pointer_ || !UpdateHotControl(point, wparam, lparam) || !pointer_) return;
      Control* control = pointer_;
      control->SendEvent(EventType::PointerUpdate, 0, 0, 0, point, force);
      // Read from the member again, since the handler may have cleared it; a control that is gone
      // leaves the message unhandled.
      handled = pointer_ && pointer_->IsReceivePointer();
      return;
    }
    EndKeyboardFocus();
    ::SetFocus(hwnd_);
    Control* control = FindControlAt(point);
    if (!IsOwned(control)) return;
    pointer_ = control;
    control->SetFocus();
    TakeCapture();
    if (pointer_ != control) return;
    control->SendEvent(EventType::PointerDown, 0, lparam, 0, point, force);
    handled = pointer_ && pointer_->IsReceivePointer();
    return;
  }
  // Up, leave and a lost capture all end the press here. The first to arrive sends PointerUp; a
  // later one finds pointer_ null and stops.
  last_mouse_point_ = point;
  DropCapture();
  Control* control = pointer_;
  if (!control) return;
  control->SendEvent(EventType::PointerUp, 0, lparam, 0, point, force);
  handled = pointer_ && pointer_->IsReceivePointer();
  // Cleared after the event, unlike touch_, because the line above still asks the control whether
  // it takes pointer input.
  pointer_ = nullptr;
}

}  // namespace ui

/*
 * Gives a window's messages to its filters first, then decodes what is left and hands it to the
 * matching handler. The return value carries the message's result, while handled tells the caller
 * whether the message is finished. The two are separate: many cases run a handler and still leave
 * handled false, so the message stays open for further processing. Input cases add little beyond
 * the event type and a flag or two, as the handlers find the control themselves.
 */
#include <windowsx.h>

#include "ui/core/window/optional_user32.h"
#include "ui/core/window/window.h"

namespace ui {

namespace {

// Forwards a child window's notification back to it (message + 0x2000), as reflected messages.
constexpr UINT kReflect = 0x2000;

}  // namespace

LRESULT Window::DoHandleMessage(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  handled = false;
  // By index: a filter may take itself or another filter off the list while it runs.
  for (size_t i = 0; i < message_filters_.size();) {
    IUIMessageFilter* filter = message_filters_[i];
    bool filter_handled = false;
    const LRESULT result = filter->MessageHandler(message, wparam, lparam, filter_handled);
    // A filter can't hold back a mouse move: its handled flag is ignored for that message, so the
    // hot control stays in step with the pointer.
    if (filter_handled && message != WM_MOUSEMOVE) {
      handled = true;
      return result;
    }
    // Step on only when the list still holds this filter here; otherwise its place now holds
    // the next one.
    if (i < message_filters_.size() && message_filters_[i] == filter) ++i;
  }
  return DispatchTable(message, wparam, lparam, handled);
}

// One line or three per message: decode, then hand over.
LRESULT Window::DispatchTable(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  LRESULT result = 0;
  switch (message) {
    case WM_WINDOWPOSCHANGED:
      OnWindowPosChanged(reinterpret_cast<const WINDOWPOS*>(lparam));
      break;
    case WM_SHOWWINDOW:
      OnShowWindow(wparam);
      break;
    case WM_SIZE:
      OnSize(wparam);
      handled = true;
      break;
    case WM_KILLFOCUS:
      OnKillFocus(lparam, wparam);
      break;
    case WM_PAINT:
    case kFrameMessage:
      Paint();
      handled = true;
      break;
    case WM_CLOSE:
      OnClose();
      break;
    case WM_ERASEBKGND:
      // A nonzero result tells Windows the background is erased. Paint fills the dirty area from
      // its own surface, so a separate erase would only flicker.
      handled = true;
      result = 1;
      break;
    case WM_SETCURSOR:
      handled = OnSetCursor(wparam, lparam);
      break;
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lparam);
      // The sender's handle is read from the header, so a null header ends the message here.
      if (!header) {
        handled = true;
        break;
      }
      // WM_NOTIFY, 0x004E, goes back to its sender as 0x204E. The sender's answer is returned, but
      // handled stays false.
      result = SendMessageW(header->hwndFrom, message + kReflect, wparam, lparam);
      break;
    }
    case WM_CONTEXTMENU:
      OnContextMenu(wparam, lparam);
      break;
    case WM_KEYDOWN:
      OnKeyDown(wparam, lparam, result);
      break;
    case WM_KEYUP:
      OnKeyUp(wparam, lparam);
      break;
    case WM_CHAR:
      SendToFocus(EventType::Char, wparam, lparam);
      break;
    case WM_IME_STARTCOMPOSITION:
      SendToFocus(EventType::ImeStartComposition, wparam, lparam);
      break;
    case WM_IME_ENDCOMPOSITION:
      SendToFocus(EventType::ImeEndComposition, wparam, lparam);
      break;
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      // For WM_COMMAND, lparam is zero when a menu or accelerator sent it: there is no child to
      // reflect to, and the message stays unhandled.
      if (lparam) {
        result = SendMessageW(reinterpret_cast<HWND>(lparam), message + kReflect, wparam, lparam);
        handled = true;
      }
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(wparam, lparam);
      break;
    case WM_LBUTTONDOWN:
      OnButtonDown(EventType::ButtonDown, true, wparam, lparam);
      break;
    case WM_LBUTTONUP:
      OnButtonUp(EventType::ButtonUp, false, wparam, lparam);
      break;
    case WM_LBUTTONDBLCLK:
      // Windows sends this in place of the second button-down, after the first press has already
      // moved the focus, so the focus is not taken again.
      OnButtonDown(EventType::InternalDoubleClick, false, wparam, lparam);
      break;
    case WM_RBUTTONDOWN:
      OnButtonDown(EventType::RButtonDown, true, wparam, lparam);
      break;
    case WM_RBUTTONUP:
      // Left unhandled, since the default processing of a right release is what produces
      // WM_CONTEXTMENU.
      OnButtonUp(EventType::RButtonUp, true, wparam, lparam);
      break;
    case WM_MOUSEWHEEL:
      OnMouseWheel(wparam, lparam);
      break;
    case WM_TOUCH:
      OnTouch(wparam, lparam);
      break;
    case kPointerUpdate:
    case kPointerDown:
    case kPointerUp:
    case kPointerLeave:
    case kPointerCaptureChanged:
      // Default processing can turn an unhandled pointer message into touch or mouse messages, so
      // OnPointer decides case by case whether it was consumed.
      OnPointer(message, wparam, lparam, handled);
      break;
    case WM_MOUSEHOVER:
      handled = OnMouseHover(lparam);
      break;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      break;
    case WM_TIMER:
      // A timer with another id stays unhandled.
      if (wparam != kFrameTimerId) break;
      OnFrameTimer();
      handled = true;
      break;
    case kDeferredDeleteMessage:
      DeleteDeferredControls();
      break;
    default:
      break;
  }
  return result;
}

}  // namespace ui

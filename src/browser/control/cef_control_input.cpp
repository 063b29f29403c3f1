// Window input to page input: the control's message filter. Mouse positions go to the page
// relative to the control; keys go while the control has the focus.
#include <windowsx.h>

#include "browser/control/cef_control.h"
#include "browser/control/input_flags.h"
#include "ui/core/window/window.h"

namespace qor_comp {
namespace {

// What the window sends again as a mouse move when the mouse has left it.
constexpr LPARAM kLeftWindow = static_cast<LPARAM>(-1);

// The macros read the two halves of lparam as signed 16-bit numbers, so positions left of or above
// the client area, which arrive while the mouse is captured, stay negative.
POINT PointOf(LPARAM lparam) { return POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}; }

// Turns a client position of the window into a page position. With the control at left 100 and top
// 50, the point (130, 90) becomes (30, 40), and a captured drag to (90, 60) becomes (-10, 10).
CefMouseEvent MouseEvent(POINT point, const RECT& pos, uint32_t modifiers) {
  CefMouseEvent event = {};
  event.x = point.x - pos.left;
  event.y = point.y - pos.top;
  event.modifiers = modifiers;
  return event;
}

struct ButtonMessage {
  UINT message;
  cef_mouse_button_type_t button;
  bool up;
  int clicks;
};

// A double click has its own message, listed here as a press with a click count of 2. Mouse
// messages without an entry are not forwarded.
constexpr ButtonMessage kButtons[] = {
    {WM_LBUTTONDOWN, MBT_LEFT, false, 1},   {WM_RBUTTONDOWN, MBT_RIGHT, false, 1},
    {WM_MBUTTONDOWN, MBT_MIDDLE, false, 1}, {WM_LBUTTONUP, MBT_LEFT, true, 1},
    {WM_RBUTTONUP, MBT_RIGHT, true, 1},     {WM_MBUTTONUP, MBT_MIDDLE, true, 1},
    {WM_LBUTTONDBLCLK, MBT_LEFT, false, 2}, {WM_RBUTTONDBLCLK, MBT_RIGHT, false, 2},
    {WM_MBUTTONDBLCLK, MBT_MIDDLE, false, 2},
};

const ButtonMessage* FindButton(UINT message) {
  for (const ButtonMessage& entry : kButtons) {
    if (entry.message == message) return &entry;
  }
  return nullptr;
}

struct KeyMessage {
  UINT message;
  cef_key_event_type_t type;
  bool system;
};

constexpr KeyMessage kKeys[] = {
    {WM_KEYDOWN, KEYEVENT_RAWKEYDOWN, false}, {WM_SYSKEYDOWN, KEYEVENT_RAWKEYDOWN, true},
    {WM_KEYUP, KEYEVENT_KEYUP, false},        {WM_SYSKEYUP, KEYEVENT_KEYUP, true},
    {WM_CHAR, KEYEVENT_CHAR, false},          {WM_SYSCHAR, KEYEVENT_CHAR, true},
};

const KeyMessage* FindKey(UINT message) {
  for (const KeyMessage& entry : kKeys) {
    if (entry.message == message) return &entry;
  }
  return nullptr;
}

}  // namespace

// Each path returns 0, and the real answer is `handled`. It starts as false, so a message that
// meets no browser or host stays with the window.
LRESULT CefControl::MessageHandler(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  handled = false;
  // A hidden or disabled control takes no input at all.
  if (!IsVisible() || !IsEnabled()) return 0;
  CefRefPtr<CefBrowser> browser = GetBrowser();
  if (!browser) return 0;
  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  if (!host) return 0;
  switch (message) {
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
      host->SendCaptureLostEvent();
      handled = true;
      return 0;
    case WM_SETCURSOR: {
      // Inside, the engine's cursor (the class cursor) shows through the default procedure.
      POINT point = {};
      // WM_SETCURSOR carries no position, so the cursor is asked for and brought from screen to
      // client coordinates before it is compared with the control.
      GetCursorPos(&point);
      ScreenToClient(HostWindow(), &point);
      const RECT pos = GetPos();
      handled = PtInRect(&pos, point) != 0;
      return 0;
    }
    case WM_MOUSEWHEEL:
      handled = ForwardWheel(host.get(), wparam, lparam);
      return 0;
    case WM_MOUSELEAVE:
      // The flag keeps the page from hearing of the same departure twice: a move outside may
      // already have sent it and cleared the flag.
      if (pointerInside_) {
        SendLeave(host.get(), GetWindow()->GetLastMousePos());
        handled = true;
      }
      return 0;
    default:
      break;
  }
  if (FindKey(message)) {
    handled = ForwardKey(host.get(), message, wparam, lparam);
  } else {
    handled = ForwardMouse(host.get(), message, wparam, lparam);
  }
  return 0;
}

void CefControl::SendLeave(CefBrowserHost* host, POINT point) {
  pointerInside_ = false;
  host->SendMouseMoveEvent(MouseEvent(point, GetPos(), 0), true);
}

// Reports only double clicks as handled. Moves and single clicks reach the page and are still left
// to the window.
bool CefControl::ForwardMouse(CefBrowserHost* host, UINT message, WPARAM wparam, LPARAM lparam) {
  const RECT pos = GetPos();
  const bool captured = GetCapture() == HostWindow();
  if (message == WM_MOUSEMOVE) {
    POINT point = PointOf(lparam);
    // PtInRect leaves out the right and bottom edges: a control from 100 to 300 contains x = 299
    // but not 300.
    const bool inside = lparam != kLeftWindow && PtInRect(&pos, point);
    // While the host window holds the capture, moves outside the control still go to the page, so
    // a drag or a text selection can continue past the edge.
    if (inside || (captured && lparam != kLeftWindow)) {
      pointerInside_ = true;
      host->SendMouseMoveEvent(MouseEvent(point, pos, MouseEventFlags(wparam)), false);
    } else if (pointerInside_) {
      // The mouse left the control, or the window: the page hears of it once.
      SendLeave(host, lparam == kLeftWindow ? GetWindow()->GetLastMousePos() : point);
    }
    return false;
  }
  const ButtonMessage* button = FindButton(message);
  if (!button) return false;
  const POINT point = PointOf(lparam);
  const bool inside = PtInRect(&pos, point) != 0;
  // A press must start inside. A release outside is still sent while captured, or the page would
  // believe the button is held down.
  if (!inside && !(button->up && captured)) return false;
  // The focus is taken before the click is sent, because ForwardKey drops keys while the control
  // is not focused. A double click needs no second request, since its first press made one.
  if (!button->up && button->clicks == 1) SetFocus();
  host->SendMouseClickEvent(MouseEvent(point, pos, MouseEventFlags(wparam)), button->button, button->up,
                            button->clicks);
  return button->clicks == 2;
}

bool CefControl::ForwardKey(CefBrowserHost* host, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!IsFocused()) return false;
  // Not null here: MessageHandler calls this method only for messages that FindKey knows.
  const KeyMessage* key = FindKey(message);
  CefKeyEvent event = {};
  event.type = key->type;
  event.modifiers = KeyEventFlags(wparam, lparam);
  event.windows_key_code = static_cast<int>(wparam);
  event.native_key_code = static_cast<int>(lparam);
  event.is_system_key = key->system ? 1 : 0;
  host->SendKeyEvent(event);
  return true;
}

bool CefControl::ForwardWheel(CefBrowserHost* host, WPARAM wparam, LPARAM lparam) {
  POINT point = PointOf(lparam);  // a screen position
  // WindowFromPoint needs the screen position, so it must come before ScreenToClient overwrites
  // `point`. The test is needed because wheel messages may arrive while the mouse is over another
  // window.
  if (WindowFromPoint(point) != HostWindow() || !ScreenToClient(HostWindow(), &point)) return false;
  const RECT pos = GetPos();
  if (!PtInRect(&pos, point)) return false;
  const int delta = GET_WHEEL_DELTA_WPARAM(wparam);
  const bool sideways = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  // The low word of wparam holds the key bits and the high word the distance. A delta of 120
  // scrolls vertically as (0, 120), or with Shift held, horizontally as (120, 0).
  host->SendMouseWheelEvent(MouseEvent(point, pos, MouseEventFlags(GET_KEYSTATE_WPARAM(wparam))),
                            sideways ? delta : 0, sideways ? 0 : delta);
  return true;
}

}  // namespace qor_comp

/*
 * Wraps one Win32 window that shows a page's frames and reports what happens to it through the
 * Sinks given at construction. ShowFrame copies pixels into frame_ and asks for a repaint, and
 * Paint later draws that copy. In the other direction, Procedure finds the object in the window's
 * user data and Handle deals with paint, size, focus and capture messages itself, then offers the
 * rest to Mouse and Key, which turn them into InputEvents. What neither of them takes goes to
 * DefWindowProcW. The input sink is called without a check and must be set; menu and resized may
 * be empty.
 */
#include "standin/browser/browser_window.h"

#include <windowsx.h>

#include <cstring>

#include "standin/channel/input_event.h"

namespace standin {
namespace {

constexpr wchar_t kClassName[] = L"QorStandinBrowserWindow";

// Engine event flags of a mouse message's key states and of the keyboard.
int64_t Modifiers(WPARAM keys) {
  int64_t flags = 0;
  if (keys & MK_SHIFT) flags |= EVENTFLAG_SHIFT_DOWN;
  if (keys & MK_CONTROL) flags |= EVENTFLAG_CONTROL_DOWN;
  // The MK_ flags have no bit for Alt, so its state is asked from the keyboard; the high bit of
  // GetKeyState means held down.
  if (GetKeyState(VK_MENU) & 0x8000) flags |= EVENTFLAG_ALT_DOWN;
  if (keys & MK_LBUTTON) flags |= EVENTFLAG_LEFT_MOUSE_BUTTON;
  if (keys & MK_MBUTTON) flags |= EVENTFLAG_MIDDLE_MOUSE_BUTTON;
  if (keys & MK_RBUTTON) flags |= EVENTFLAG_RIGHT_MOUSE_BUTTON;
  return flags;
}

// Key messages carry a key or character code in wparam, not MK_ flags, so each modifier is
// queried.
int64_t KeyModifiers() {
  int64_t flags = 0;
  if (GetKeyState(VK_SHIFT) & 0x8000) flags |= EVENTFLAG_SHIFT_DOWN;
  if (GetKeyState(VK_CONTROL) & 0x8000) flags |= EVENTFLAG_CONTROL_DOWN;
  if (GetKeyState(VK_MENU) & 0x8000) flags |= EVENTFLAG_ALT_DOWN;
  return flags;
}

struct Button {
  UINT message;
  cef_mouse_button_type_t button;
  bool up;
  int clicks;
};

// A double click arrives as down, up, double-click, up: the second press is reported with 2
// clicks, both releases with 1.
constexpr Button kButtons[] = {
    {WM_LBUTTONDOWN, MBT_LEFT, false, 1},   {WM_RBUTTONDOWN, MBT_RIGHT, false, 1},
    {WM_MBUTTONDOWN, MBT_MIDDLE, false, 1}, {WM_LBUTTONUP, MBT_LEFT, true, 1},
    {WM_RBUTTONUP, MBT_RIGHT, true, 1},     {WM_MBUTTONUP, MBT_MIDDLE, true, 1},
    {WM_LBUTTONDBLCLK, MBT_LEFT, false, 2}, {WM_RBUTTONDBLCLK, MBT_RIGHT, false, 2},
    {WM_MBUTTONDBLCLK, MBT_MIDDLE, false, 2},
};

bool RegisterOnce() {
  // The static initializer runs once, and later calls return its stored result. A class that
  // already exists counts as registered.
  static const bool registered = [] {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    // Without this style Windows sends no double-click messages, and the last three rows of
    // kButtons would never match.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = DefWindowProcW;  // replaced per window once its object is set
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

}  // namespace

BrowserWindow::BrowserWindow(const cef_window_info_t& info, const std::wstring& name, Sinks sinks)
    : sinks_(std::move(sinks)) {
  if (!RegisterOnce()) return;
  // Created hidden: the procedure knows its object before the first message that matters.
  window_ = CreateWindowExW(info.ex_style, kClassName, name.c_str(), info.style & ~WS_VISIBLE, info.x, info.y,
                            info.width, info.height, info.parent_window, info.menu, GetModuleHandleW(nullptr), nullptr);
  if (!window_) return;
  // The object is stored before the procedure is switched, so Procedure can find it from its first
  // message. Messages sent during creation went to DefWindowProcW and reach no sink.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BrowserWindow::Procedure));
  // Showing can send messages straight into Handle while the constructor is still running, so this
  // comes last, with sinks_ and window_ set.
  if (info.style & WS_VISIBLE) ShowWindow(window_, SW_SHOWNOACTIVATE);
}

BrowserWindow::~BrowserWindow() {
  if (!window_) return;
  // Clearing the pointer first sends the messages caused by DestroyWindow, such as a focus loss,
  // to DefWindowProcW instead of the sinks. DestroyWindow works only on the thread that created
  // the window.
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

// A client rectangle starts at 0,0, so right and bottom are its width and height. Without a window
// the size is 0 by 0.
SIZE BrowserWindow::Size() const {
  RECT client = {};
  if (window_) GetClientRect(window_, &client);
  return SIZE{client.right, client.bottom};
}

void BrowserWindow::ShowFrame(const void* pixels, int width, int height) {
  // One element is one 4-byte pixel: 800 by 600 gives 480000 elements and copies 1920000 bytes.
  // Rows must be packed without padding, and the caller may reuse its pixels afterwards.
  frame_.resize(static_cast<size_t>(width) * height);
  std::memcpy(frame_.data(), pixels, frame_.size() * 4);
  frameWidth_ = width;
  frameHeight_ = height;
  if (window_) InvalidateRect(window_, nullptr, FALSE);
}

LRESULT CALLBACK BrowserWindow::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<BrowserWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return self ? self->Handle(message, wparam, lparam) : DefWindowProcW(window, message, wparam, lparam);
}

LRESULT BrowserWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the frame covers the window
    case WM_SIZE:
      if (sinks_.resized) sinks_.resized();
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      InputEvent event;
      event.kind = InputKind::kFocus;
      event.a = message == WM_SETFOCUS ? 1 : 0;
      sinks_.input(event);
      return 0;
    }
    case WM_CAPTURECHANGED: {
      InputEvent event;
      event.kind = InputKind::kCaptureLost;
      sinks_.input(event);
      return 0;
    }
    default:
      break;
  }
  if (Mouse(message, wparam, lparam) || Key(message, wparam, lparam)) return 0;
  return DefWindowProcW(window_, message, wparam, lparam);
}

void BrowserWindow::Paint() {
  PAINTSTRUCT paint;
  // BeginPaint also validates the window, so it runs even with no frame yet; otherwise WM_PAINT
  // would keep coming.
  HDC dc = BeginPaint(window_, &paint);
  if (dc && !frame_.empty()) {
    BITMAPINFO bitmap = {};
    bitmap.bmiHeader.biSize = sizeof(bitmap.bmiHeader);
    bitmap.bmiHeader.biWidth = frameWidth_;
    // A negative height marks the rows as top-down; a positive one would draw the frame upside
    // down.
    bitmap.bmiHeader.biHeight = -frameHeight_;
    bitmap.bmiHeader.biPlanes = 1;
    bitmap.bmiHeader.biBitCount = 32;
    bitmap.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, frameWidth_, frameHeight_, 0, 0, 0, frameHeight_, frame_.data(), &bitmap,
                      DIB_RGB_COLORS);
  }
  EndPaint(window_, &paint);
}

bool BrowserWindow::Mouse(UINT message, WPARAM wparam, LPARAM lparam) {
  InputEvent event;
  event.x = GET_X_LPARAM(lparam);
  event.y = GET_Y_LPARAM(lparam);
  // Only the low word holds key states; in wheel messages the high word is the wheel delta.
  event.modifiers = Modifiers(GET_KEYSTATE_WPARAM(wparam));
  if (message == WM_MOUSEMOVE) {
    // A leave request is used up by one WM_MOUSELEAVE, so it is made again at the first move after
    // each leave. If it fails, tracking_ stays false and the next move retries.
    if (!tracking_) {
      TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, window_, 0};
      tracking_ = TrackMouseEvent(&track) != 0;
    }
    event.kind = InputKind::kMove;
  } else if (message == WM_MOUSELEAVE) {
    tracking_ = false;
    event.kind = InputKind::kLeave;
  } else if (message == WM_MOUSEWHEEL || message == WM_MOUSEHWHEEL) {
    POINT point = {event.x, event.y};  // a screen position
    ScreenToClient(window_, &point);
    event.kind = InputKind::kWheel;
    event.x = point.x;
    event.y = point.y;
    const int delta = GET_WHEEL_DELTA_WPARAM(wparam);
    (message == WM_MOUSEWHEEL ? event.b : event.a) = delta;
  } else {
    const Button* button = nullptr;
    for (const Button& entry : kButtons) {
      if (entry.message == message) button = &entry;
    }
    // Not a mouse message handled here, so Handle tries Key next.
    if (!button) return false;
    // SetFocus delivers WM_SETFOCUS before it returns, so a page gaining focus hears of it ahead
    // of the press.
    if (!button->up) SetFocus(window_);
    event.kind = InputKind::kClick;
    event.a = button->button;
    event.b = button->up ? 1 : 0;
    event.c = button->clicks;
  }
  sinks_.input(event);
  if (message == WM_RBUTTONUP && sinks_.menu) sinks_.menu(static_cast<int>(event.x), static_cast<int>(event.y));
  return true;
}

bool BrowserWindow::Key(UINT message, WPARAM wparam, LPARAM) {
  InputEvent event;
  event.kind = InputKind::kKey;
  event.modifiers = KeyModifiers();
  // A virtual-key code for key down and up, a UTF-16 unit for characters: the A key gives 0x41,
  // then 0x61 for a typed "a".
  event.b = static_cast<int64_t>(wparam);
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      event.a = KEYEVENT_RAWKEYDOWN;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      event.a = KEYEVENT_KEYUP;
      break;
    case WM_CHAR:
    case WM_SYSCHAR:
      event.a = KEYEVENT_CHAR;
      break;
    default:
      return false;
  }
  event.c = message == WM_SYSKEYDOWN || message == WM_SYSKEYUP || message == WM_SYSCHAR ? 1 : 0;
  sinks_.input(event);
  return true;
}

}  // namespace standin

/*
 * Hosts an engine that owns a child window, and keeps that window in step with the control. Init
 * makes the handler first and then asks for the browser, which arrives later. Until then
 * GetBrowserWindow returns null and the placing and showing methods leave the engine's window
 * alone. Developer tools asked for too early are queued until the browser exists.
 */
#include "browser/control/cef_native_control.h"

#include "ui/core/window/window.h"

namespace qor_comp {
namespace {

constexpr LONG kClipStyles = WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD kBrowserStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP;
constexpr DWORD kDevToolsStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE;

// The clip styles keep the host from painting over the engine's child window. They are added to
// the styles the window already has.
void AddClipStyles(HWND window) {
  if (!window) return;
  SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) | kClipStyles);
}

}  // namespace

CefNativeControl::~CefNativeControl() {
  // Also when the browser is still being created: it closes as soon as it arrives.
  DetachFromHandler();
}

HWND CefNativeControl::HostWindow() const { return GetWindow() ? GetWindow()->GetHWND() : nullptr; }

HWND CefNativeControl::GetBrowserWindow() const {
  CefRefPtr<CefBrowser> browser = GetBrowser();
  return browser ? browser->GetHost()->GetWindowHandle() : nullptr;
}

// A second call with a handler present makes neither handler nor browser again. The bridge and
// DoInit do not depend on a window.
void CefNativeControl::Init() {
  if (GetWindow() && !handler()) {
    AddClipStyles(HostWindow());
    CreateHandler(HostWindow());
    CreateBrowser();
  }
  CreateBridgeIfNone();
  DoInit();
}

void CefNativeControl::CreateBrowser() {
  if (!handler() || GetBrowser()) return;
  // The engine takes a position and a size, not two corners: a rectangle of (10, 20, 210, 120)
  // gives x 10, y 20, width 200 and height 100.
  const RECT pos = GetPos();
  CefWindowInfo info;
  info.style = kBrowserStyle;
  info.parent_window = HostWindow();
  info.x = pos.left;
  info.y = pos.top;
  info.width = pos.right - pos.left;
  info.height = pos.bottom - pos.top;
  CefBrowserHost::CreateBrowser(info, handler(), CefString(), CefBrowserSettings(), nullptr);
}

void CefNativeControl::SetWindowAndParent(ui::Window* window, ui::Box* parent, bool init) {
  // The new host comes from the argument, because the base class is handed the window only in the
  // last step.
  HWND newHost = window ? window->GetHWND() : nullptr;
  if (handler()) handler()->SetHostWindow(newHost);
  if (HWND browserWindow = GetBrowserWindow()) SetParent(browserWindow, newHost);
  AddClipStyles(newHost);
  CefControlBase::SetWindowAndParent(window, parent, init);
}

void CefNativeControl::SetPos(RECT rect) {
  CefControlBase::SetPos(rect);
  if (HWND browserWindow = GetBrowserWindow()) {
    SetWindowPos(browserWindow, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER);
  }
}

void CefNativeControl::ShowView(bool visible) {
  HWND browserWindow = GetBrowserWindow();
  if (!browserWindow) return;
  if (visible) {
    ShowWindow(browserWindow, SW_SHOW);
  } else {
    // SWP_NOMOVE makes the zero position ignored, so only the size becomes 0 by 0. SetPos is what
    // gives the window a size again.
    SetWindowPos(browserWindow, nullptr, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE);
  }
}

void CefNativeControl::FocusView(CefBrowserHost* host, bool focused) { host->SetFocus(focused); }

bool CefNativeControl::AttachDevTools(ui::Control*) {
  if (IsDevToolsAttached()) return true;
  CefRefPtr<CefBrowser> browser = GetBrowser();
  if (!browser) {
    if (handler()) AfterBrowserCreated(handler(), [this] { AttachDevTools(nullptr); });
    return true;
  }
  CefWindowInfo info;
  info.style = kDevToolsStyle;
  info.x = info.y = CW_USEDEFAULT;
  info.width = 900;
  info.height = 700;
  const CefString name(L"cef_devtools");
  info.window_name = name.View();
  // The tools get a handler of their own. With this control's handler, AfterCreatedStep would make
  // the tools the current browser and hide the page.
  CefRefPtr<BrowserHandler> client = new BrowserHandler();
  browser->GetHost()->ShowDevTools(info, client.get(), CefBrowserSettings(), CefPoint());
  SetDevToolsAttached(true);
  return true;
}

}  // namespace qor_comp

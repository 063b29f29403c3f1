/*
 * Creates a one-pixel popup window with an empty region and destroys it with its object. If
 * registering the class or creating the window fails, window() stays null.
 */
#include "windows/tray/menu_host_window.h"

namespace {

constexpr wchar_t kClassName[] = L"QuorvelTrayMenuHost";

// Finds the module containing this very function, whether program or DLL. The reference count is
// left unchanged, so there is nothing to release.
HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

bool RegisterHostClass(HINSTANCE module) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = &DefWindowProcW;
  windowClass.hInstance = module;
  windowClass.lpszClassName = kClassName;
  // The class stays registered after a window is gone, so for later objects "already exists"
  // counts as success.
  return RegisterClassW(&windowClass) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

MenuHostWindow::MenuHostWindow(POINT at) {
  const HINSTANCE module = ThisModule();
  if (!RegisterHostClass(module)) return;
  window_ = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP, at.x, at.y, 1, 1, nullptr, nullptr, module,
                            nullptr);
  if (!window_) return;
  // Nothing of it shows and no click lands on it; the system owns the region from here on.
  if (HRGN empty = CreateRectRgn(0, 0, 0, 0)) {
    if (!SetWindowRgn(window_, empty, FALSE)) DeleteObject(empty);
  }
  ShowWindow(window_, SW_SHOWNOACTIVATE);
}

MenuHostWindow::~MenuHostWindow() {
  if (window_) DestroyWindow(window_);
}

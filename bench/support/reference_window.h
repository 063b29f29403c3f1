#pragma once

// The least a Windows program must do to show a window like the launcher's main window: one
// 1340 x 750 layered window with an opaque surface handed over with UpdateLayeredWindow, centred
// and shown (without activation unless asked), then a message loop until WM_QUIT. The benches
// measure the launcher against it. Header only.

#include <windows.h>

#include <algorithm>

namespace bench_support {

constexpr int kReferenceWidth = 1340;
constexpr int kReferenceHeight = 750;

// Runs the window with its class name and procedure, shown with `show`; `ready` (may be null)
// is called with the window once its surface has been handed over. Returns 0 after the loop, or
// the step that failed: 1 the class, 2 the window, 3 its surface, 4 the hand-over.
inline int RunReferenceWindow(const wchar_t* className, WNDPROC procedure, void (*ready)(HWND),
                              int show = SW_SHOWNOACTIVATE) {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = className;
  if (!RegisterClassW(&window_class)) return 1;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - kReferenceWidth) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - kReferenceHeight) / 2;
  HWND window = CreateWindowExW(WS_EX_LAYERED, className, L"Reference", WS_POPUP, left, top, kReferenceWidth,
                                kReferenceHeight, nullptr, nullptr, window_class.hInstance, nullptr);
  if (!window) return 2;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = kReferenceWidth;
  info.bmiHeader.biHeight = -kReferenceHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP surface = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!surface || !bits) return 3;
  HGDIOBJ previous = SelectObject(memory, surface);
  auto* pixels = static_cast<DWORD*>(bits);
  std::fill(pixels, pixels + kReferenceWidth * kReferenceHeight, 0xFF1C2330u);
  POINT origin = {0, 0};
  POINT position = {left, top};
  SIZE size = {kReferenceWidth, kReferenceHeight};
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ShowWindow(window, show);
  if (!UpdateLayeredWindow(window, screen, &position, &size, memory, &origin, 0, &blend, ULW_ALPHA)) return 4;
  if (ready) ready(window);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  SelectObject(memory, previous);
  DeleteObject(surface);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return 0;
}

}  // namespace bench_support

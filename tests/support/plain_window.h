#pragma once

#include <windows.h>

namespace testing_support {

// A top-level window of its own class (registered on first use) for test programs: hidden unless
// `style` says WS_VISIBLE, with `procedure` handling its messages.
inline HWND CreatePlainWindow(const wchar_t* className, WNDPROC procedure, DWORD style, int size) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = className;
  RegisterClassW(&windowClass);  // fails harmlessly once registered
  return CreateWindowW(className, L"", WS_POPUP | style, 0, 0, size, size, nullptr, nullptr, GetModuleHandleW(nullptr),
                       nullptr);
}

// The procedure of a window of one colour, kept in its user data (GWLP_USERDATA): its whole client
// area shows that colour.
inline LRESULT CALLBACK ColourWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_ERASEBKGND) return DefWindowProcW(window, message, wparam, lparam);
  RECT client = {};
  GetClientRect(window, &client);
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrW(window, GWLP_USERDATA)));
  FillRect(reinterpret_cast<HDC>(wparam), &client, brush);
  DeleteObject(brush);
  return 1;
}

// A window of one colour (CreatePlainWindow with ColourWindowProcedure, or with `procedure`, which
// hands on to it) shown at the top at the rectangle, owned by `owner` when given; null when it
// could not be made.
inline HWND CreateColourWindow(const wchar_t* className, COLORREF colour, const RECT& rect, HWND owner = nullptr,
                               WNDPROC procedure = &ColourWindowProcedure) {
  const HWND window = CreatePlainWindow(className, procedure, 0, 10);
  if (!window) return nullptr;
  SetWindowLongPtrW(window, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
  if (owner) SetWindowLongPtrW(window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  SetWindowPos(window, HWND_TOP, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, SWP_SHOWWINDOW);
  return window;
}

}  // namespace testing_support

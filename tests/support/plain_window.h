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

}  // namespace testing_support

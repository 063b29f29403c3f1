#pragma once

// Windows of the "Static" class that the calling thread owns: the browser engine's start-up
// window, which goes once the engine's UI thread has met this thread. Header only (the benches
// share it).

#include <windows.h>

namespace testing_support {

inline int StaticWindowsOfThisThread() {
  int count = 0;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM found) {
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        if (_wcsicmp(name, L"Static") == 0) ++*reinterpret_cast<int*>(found);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count;
}

}  // namespace testing_support

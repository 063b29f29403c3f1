// Finding another process's top-level windows. Header-only: the test programs and the benchmarks
// share it.
#pragma once

#include <windows.h>

#include <cwchar>

namespace testing_support {

// The first top-level window of the process that `matches` accepts; null when none does.
template <typename Matches>
HWND FindProcessWindow(DWORD processId, Matches matches) {
  struct Search {
    DWORD processId;
    Matches& matches;
    HWND found;
  } search = {processId, matches, nullptr};
  EnumWindows(
      [](HWND window, LPARAM context) -> BOOL {
        auto* search = reinterpret_cast<Search*>(context);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != search->processId || !search->matches(window)) return TRUE;
        search->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

inline bool IsOfClass(HWND window, const wchar_t* wanted) {
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  return wcscmp(className, wanted) == 0;
}

inline bool IsVisibleOfClass(HWND window, const wchar_t* wanted) {
  return IsWindowVisible(window) && IsOfClass(window, wanted);
}

// A visible standard dialog window (class "#32770"), as the shell's folder picker is.
inline bool IsVisibleDialog(HWND window) { return IsVisibleOfClass(window, L"#32770"); }

// A shown popup menu (class "#32768"), as a notification-area icon's menu is.
inline bool IsVisibleMenu(HWND window) { return IsVisibleOfClass(window, L"#32768"); }

}  // namespace testing_support

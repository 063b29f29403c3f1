#pragma once

#include <windows.h>
#include <shellapi.h>

namespace testing_support {

// Whether the shell holds a notification-area icon of the window (id 0): only an existing icon
// can be changed. Header only.
inline bool ShellHasIcon(HWND window) {
  NOTIFYICONDATAW data = {};
  data.cbSize = sizeof(data);
  data.hWnd = window;
  data.uID = 0;
  return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

}  // namespace testing_support

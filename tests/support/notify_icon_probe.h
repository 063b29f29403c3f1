#pragma once

#include <windows.h>
#include <shellapi.h>

#include <vector>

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

// The shown icons of the notification area on the test display, where a player clicks them. The
// display has no system tray of its own: the desktop's explorer.exe puts the icons, as windows of
// their own, into Wine's stand-alone tray window ("Wine System Tray").
inline std::vector<HWND> NotificationAreaIcons() {
  std::vector<HWND> icons;
  HWND tray = nullptr;
  while ((tray = FindWindowExW(nullptr, tray, L"__winex11_standalone_tray", nullptr)) != nullptr) {
    if (!IsWindowVisible(tray)) continue;
    HWND icon = nullptr;
    while ((icon = FindWindowExW(tray, icon, L"__winex11_tray_icon", nullptr)) != nullptr) {
      if (IsWindowVisible(icon)) icons.push_back(icon);
    }
  }
  return icons;
}

}  // namespace testing_support

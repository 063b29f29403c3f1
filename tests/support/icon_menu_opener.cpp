/*
 * Waits for notification-area icons and opens their menus with clicks sent through X. Open goes
 * through the click, a visible menu window and then the X focus, in that order, and its failure
 * message tells which step was not reached. Each of its two waits gets the full time, so a call
 * can take about twice the given milliseconds.
 */
#include "support/icon_menu_opener.h"

#include <algorithm>

#include "support/notify_icon_probe.h"
#include "support/process_windows.h"
#include "support/pump_messages.h"
#include "support/xdotool.h"

namespace testing_support {

HWND WaitForNewNotificationAreaIcon(const std::vector<HWND>& before, DWORD milliseconds) {
  HWND found = nullptr;
  PollUntil(
      [&] {
        for (HWND shown : NotificationAreaIcons()) {
          if (std::find(before.begin(), before.end(), shown) == before.end()) found = shown;
        }
        return found != nullptr;
      },
      milliseconds);
  return found;
}

HWND MenuThreadsActiveWindow() {
  const HWND menu = FindWindowW(L"#32768", nullptr);
  GUITHREADINFO info = {};
  info.cbSize = sizeof(info);
  if (!menu || !GetGUIThreadInfo(GetWindowThreadProcessId(menu, nullptr), &info)) return nullptr;
  return info.hwndActive;
}

testing::AssertionResult IconMenuOpener::Open(HWND keyboard, DWORD milliseconds) {
  RECT rect = {};
  if (!GetWindowRect(icon_, &rect)) return testing::AssertionFailure() << "the icon is gone";
  // With the icon's middle at x = 100, successive clicks land at 95, 105, 95 and so on.
  const int side = (clicks_++ % 2 == 0) ? -5 : 5;
  const POINT at{(rect.left + rect.right) / 2 + side, (rect.top + rect.bottom) / 2};
  if (!ClickThroughX(at, 1, 3)) return testing::AssertionFailure() << "xdotool failed";
  if (!PollUntil([] { return IsVisibleMenu(FindWindowW(L"#32768", nullptr)); }, milliseconds)) {
    return testing::AssertionFailure() << "no menu opened";
  }
  // The menu thread's active window is looked up anew at each poll, since it may still change
  // while the menu opens.
  if (!PollUntil([&] { return XFocusIsOn(keyboard ? keyboard : MenuThreadsActiveWindow()); }, milliseconds)) {
    wchar_t owner[64] = L"none";
    if (const HWND active = MenuThreadsActiveWindow()) GetClassNameW(active, owner, 64);
    return testing::AssertionFailure() << "the keyboard stayed with the notification area (the menu's thread has active "
                                       << testing::PrintToString(std::wstring(owner)) << ")";
  }
  return testing::AssertionSuccess();
}

}  // namespace testing_support

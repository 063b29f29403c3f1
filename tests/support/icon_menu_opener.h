#pragma once

#include <windows.h>

#include <vector>

#include <gtest/gtest.h>

namespace testing_support {

// The notification-area icon (NotificationAreaIcons) that is none of `before`, once one shows;
// null when none did within the time.
HWND WaitForNewNotificationAreaIcon(const std::vector<HWND>& before, DWORD milliseconds);

// The active window of the thread that shows a menu, of whichever program (the window the menu
// belongs to, which took the foreground to open it); null when no menu is open.
HWND MenuThreadsActiveWindow();

// Opens the menu of a notification-area icon as a player does: a right click on the icon through
// X. Clicks in a row alternate between the left and the right of the icon's middle: two at one
// place in quick succession would be a double click.
class IconMenuOpener {
 public:
  explicit IconMenuOpener(HWND icon) : icon_(icon) {}

  // Right-clicks the icon; succeeds once a menu shows and the X keyboard focus is in `keyboard`,
  // the window the menu's keys are to reach (the keys a player presses then go there), or, when
  // null, the active window of the menu's thread. The click gives the keyboard to the notification area
  // first: a menu that leaves it there fails.
  testing::AssertionResult Open(HWND keyboard, DWORD milliseconds);

 private:
  HWND icon_;
  int clicks_ = 0;
};

}  // namespace testing_support

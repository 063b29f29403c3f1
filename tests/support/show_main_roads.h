#pragma once

#include <windows.h>

#include <functional>
#include <vector>

namespace testing_support {

// A way a player brings the launcher's minimised or hidden main window back; true once asked.
struct ShowMainRoad {
  const char* what;
  std::function<bool()> take;
};

// Every such road to `window`: a second launcher's message 2026, a double click on the
// notification-area icon (its message posted as the shell posts it), and the icon's menu opened
// at `pointer` with its first item, "Open main window", clicked through X.
std::vector<ShowMainRoad> ShowMainRoads(HWND window, POINT pointer);

}  // namespace testing_support

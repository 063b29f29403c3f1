/*
 * Imitates the ways a player brings the main window back, as named actions that a test runs one by
 * one. Two of them post a single message; the third opens the tray menu, waits for it and clicks
 * its first item.
 */
#include "support/show_main_roads.h"

#include "app/context/main_window_messages.h"
#include "support/process_windows.h"
#include "support/pump_messages.h"
#include "support/xdotool.h"

namespace testing_support {

namespace {

constexpr DWORD kMenuPatienceMs = 30000;

bool PostIconMessage(HWND window, UINT mouse) {
  // The mouse message travels in the low word of lParam, the icon's id 0 in wParam.
  return PostMessageW(window, MSG_TRAY_NOTIFY, 0, MAKELPARAM(mouse, 0)) != FALSE;
}

bool ClickFirstMenuItem(HWND window, POINT pointer) {
  if (!MovePointerThroughX(pointer) || !PostIconMessage(window, WM_RBUTTONDOWN)) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  HWND menu = nullptr;
  // The window's own thread handles the posted message later, so the menu has to be polled for.
  if (!PollUntil([&] { return (menu = FindProcessWindow(process, IsVisibleMenu)) != nullptr; }, kMenuPatienceMs)) {
    return false;
  }
  RECT items = {};
  GetWindowRect(menu, &items);
  // The menu's two items share its height; the first is in its upper half.
  return ClickThroughX(POINT{(items.left + items.right) / 2, items.top + (items.bottom - items.top) / 4});
}

}  // namespace

std::vector<ShowMainRoad> ShowMainRoads(HWND window, POINT pointer) {
  // The lambdas copy window and pointer, so they can run after this function has returned.
  return {
      {"a second launcher's message 2026", [window] { return PostMessageW(window, MSG_SHOW_MAIN, 0, 0) != FALSE; }},
      {"a double click on the tray icon", [window] { return PostIconMessage(window, WM_LBUTTONDBLCLK); }},
      {"the tray menu's \"Open main window\"", [window, pointer] { return ClickFirstMenuItem(window, pointer); }},
  };
}

}  // namespace testing_support

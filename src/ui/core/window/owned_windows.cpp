#include "ui/core/window/owned_windows.h"

#include <vector>

namespace ui {

namespace {

// Deeper chains of windows waiting on each other are not made.
constexpr int kMaxPopupDepth = 8;

bool IsTopMost(HWND window) { return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// The visible windows that `owner` owns itself, not top-most, top first.
std::vector<HWND> OwnedWindows(HWND owner) {
  struct Search {
    HWND owner;
    std::vector<HWND> found;
  } search{owner, {}};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* search = reinterpret_cast<Search*>(data);
        if (GetWindow(window, GW_OWNER) == search->owner && IsWindowVisible(window) && !IsTopMost(window)) {
          search->found.push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The popup a disabled window waits on: its last active popup; the top one it owns when the
// window itself was activated since (as any road that brings it forward alone does).
HWND PopupWaitedOn(HWND window) {
  const HWND popup = GetLastActivePopup(window);
  if (popup && popup != window && IsWindowVisible(popup)) return popup;
  const std::vector<HWND> owned = OwnedWindows(window);
  return owned.empty() ? nullptr : owned.front();
}

// Activates the windows that `owner` owns, the lowest first, and theirs after each: each comes to
// the top in turn, so they end above the owner in their order. Activation, as Wine moves a window
// to the top of the screen for sure only when it activates it: once a window was brought forward,
// its list of windows may already have a box above the window while the screen shows the window
// over it, and a move to the top of that list then changes nothing on the screen.
void ActivateOwnedWindows(HWND owner) {
  const std::vector<HWND> owned = OwnedWindows(owner);
  for (auto window = owned.rbegin(); window != owned.rend(); ++window) {
    SetForegroundWindow(*window);
    ActivateOwnedWindows(*window);
  }
}

// The windows that `window` owns back above it, and the keyboard to `popup`; nothing when the
// window waits on none.
void ActivatePopups(HWND window, HWND popup) {
  if (!popup || popup == window || !IsWindow(popup)) return;
  ActivateOwnedWindows(window);
  SetForegroundWindow(popup);
}

}  // namespace

HWND ActivePopupOf(HWND window) {
  HWND current = window;
  // A disabled window waits on a popup, which may wait on one of its own in turn.
  for (int depth = 0; depth < kMaxPopupDepth && !IsWindowEnabled(current); ++depth) {
    HWND popup = PopupWaitedOn(current);
    if (!popup) break;
    current = popup;
  }
  return current;
}

void KeepPopupsInFront(HWND window, HWND popup) {
  // A window that did not come forward (the player went to another program meanwhile) keeps its
  // boxes where they are.
  if (GetForegroundWindow() != window) return;
  ActivatePopups(window, popup);
}

void BringWindowForward(HWND window) {
  const HWND popup = ActivePopupOf(window);
  ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
  // Asked of another process's window, each of these is done there later, in this order.
  SetForegroundWindow(window);
  ActivatePopups(window, popup);
}

}  // namespace ui

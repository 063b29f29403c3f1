#include "windows/tray/tray_menu.h"

#include "ui/core/window/owned_windows.h"
#include "windows/tray/menu_owner_cancel_filter.h"

TrayMenu::~TrayMenu() { Destroy(); }

bool TrayMenu::Create() {
  Destroy();
  menuBar_ = CreateMenu();
  popup_ = CreatePopupMenu();
  if (menuBar_ && popup_ &&
      AppendMenuW(menuBar_, MF_POPUP, reinterpret_cast<UINT_PTR>(popup_), L"PopMenu")) {
    // At the primary screen's corner, where a window is on a screen for sure.
    host_ = std::make_unique<MenuHostWindow>(POINT{0, 0});
    return true;
  }
  Destroy();
  return false;
}

bool TrayMenu::AddItem(UINT id, const std::wstring& text) {
  if (!popup_ || !AppendMenuW(popup_, MF_STRING, id, text.c_str())) return false;
  items_.emplace(id, text);
  return true;
}

void TrayMenu::Destroy() {
  items_.clear();
  // Detached first: a bar destroys the popups it carries, and the popup goes on its own.
  if (menuBar_ && popup_) RemoveMenu(menuBar_, 0, MF_BYPOSITION);
  if (popup_) DestroyMenu(popup_);
  if (menuBar_) DestroyMenu(menuBar_);
  popup_ = nullptr;
  menuBar_ = nullptr;
  host_.reset();
}

namespace {

// Gives the thread's "last message time" the present. Wine stamps the X keyboard-focus request of
// a window that takes the foreground with that time, and the X server ignores a request older than
// the last one it took: the notification area's, made at the click on the icon, would keep the
// keyboard.
void TakeMessageTimeNow(HWND window) {
  static const UINT kNow = RegisterWindowMessageW(L"QuorvelTrayMenuNow");
  MSG message;
  if (kNow && PostMessageW(window, kNow, 0, 0)) PeekMessageW(&message, window, kNow, kNow, PM_REMOVE);
}

// Brings `owner` and the windows it owns forward, in their order, with the keyboard in `popup`
// (ActivePopupOf, read before), as the system wants the window of a notification-area menu in the
// foreground; returns the window that has the keyboard then, which the menu is to belong to.
HWND TakeForeground(HWND owner, HWND popup) {
  TakeMessageTimeNow(owner);
  SetForegroundWindow(owner);
  ui::KeepPopupsInFront(owner, popup);
  return popup && GetForegroundWindow() == popup ? popup : owner;
}

// Where the menu opens: at the cursor, and beside the notification area's window rather than over
// it (`clicked`, another program's: under Wine it comes to the top of the screen late after the
// click, over a menu placed on it). Above or below a bar that is wider than tall, left or right of
// one that is taller, on the side with more room; the system gets the window's rectangle to keep
// clear too.
struct MenuPlace {
  POINT at;
  UINT align;
  TPMPARAMS params;
};

MenuPlace PlaceMenu(POINT cursor, HWND clicked) {
  MenuPlace place{cursor, TPM_BOTTOMALIGN | TPM_LEFTALIGN, {}};
  RECT bar = {};
  if (!clicked || !GetWindowRect(clicked, &bar)) return place;
  place.params.cbSize = sizeof(place.params);
  place.params.rcExclude = bar;
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  if (!GetMonitorInfoW(MonitorFromRect(&bar, MONITOR_DEFAULTTONEAREST), &monitor)) return place;
  const RECT& screen = monitor.rcMonitor;
  if (bar.right - bar.left >= bar.bottom - bar.top) {
    const bool below = bar.top - screen.top < screen.bottom - bar.bottom;
    place.at.y = below ? bar.bottom : bar.top;
    place.align = (below ? TPM_TOPALIGN : TPM_BOTTOMALIGN) | TPM_LEFTALIGN | TPM_VERTICAL;
  } else {
    const bool right = bar.left - screen.left < screen.right - bar.right;
    place.at.x = right ? bar.right : bar.left;
    place.align = (right ? TPM_LEFTALIGN : TPM_RIGHTALIGN) | TPM_BOTTOMALIGN | TPM_HORIZONTAL;
  }
  return place;
}

}  // namespace

void TrayMenu::Track(HWND owner) const {
  if (!popup_) return;
  POINT cursor = {};
  GetCursorPos(&cursor);
  // The notification area's window, which the click on the icon gave the keyboard.
  const HWND clicked = GetAncestor(WindowFromPoint(cursor), GA_ROOT);
  HWND front = owner;
  HWND popup = ui::ActivePopupOf(owner);
  // A window hidden in the tray stays hidden: the menu belongs to a window that can take the
  // keyboard in its place.
  const bool hidden = !IsWindowVisible(popup);
  if (hidden) front = popup = host_ ? host_->window() : nullptr;
  if (!front) return;
  const HWND menuOwner = TakeForeground(front, popup);
  const bool clickedOwn = clicked == GetDesktopWindow() ||
                          GetAncestor(clicked, GA_ROOTOWNER) == GetAncestor(menuOwner, GA_ROOTOWNER);
  MenuPlace place = PlaceMenu(cursor, clickedOwn ? nullptr : clicked);
  UINT chosen = 0;
  {
    // The click's own loss of the keyboard, which Wine may report once the menu is open, leaves it
    // open, and so does the notification area's late taking of the foreground.
    const MenuOwnerCancelFilter cancels(menuOwner, clicked, [front, popup] { TakeForeground(front, popup); });
    chosen = TrackPopupMenuEx(popup_, place.align | TPM_RETURNCMD, place.at.x, place.at.y, menuOwner,
                              place.params.cbSize ? &place.params : nullptr);
  }
  // Lets the menu close properly when the player clicks elsewhere next time.
  PostMessageW(hidden ? owner : menuOwner, WM_NULL, 0, 0);
  // The choice is carried out before the boxes come forward (posted, it would bring the window
  // forward again over them a moment later), and while the menu's window still holds the
  // foreground, which it may hand to the window it shows. Nothing of this menu is used after it:
  // the item may remove the icon and its menu.
  if (chosen != 0) SendMessageW(owner, WM_COMMAND, chosen, 0);
  if (!hidden) ui::KeepPopupsInFront(owner, popup);
}

#include "windows/tray/tray_menu.h"

#include "ui/core/window/owned_windows.h"

TrayMenu::~TrayMenu() { Destroy(); }

bool TrayMenu::Create() {
  Destroy();
  menuBar_ = CreateMenu();
  popup_ = CreatePopupMenu();
  if (menuBar_ && popup_ &&
      AppendMenuW(menuBar_, MF_POPUP, reinterpret_cast<UINT_PTR>(popup_), L"PopMenu")) {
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
}

void TrayMenu::Track(HWND owner) const {
  if (!popup_) return;
  POINT cursor = {};
  GetCursorPos(&cursor);
  // The menu needs its owner in the foreground; the boxes the owner shows stay in front of it.
  const HWND popup = ui::ActivePopupOf(owner);
  SetForegroundWindow(owner);
  const UINT chosen = TrackPopupMenuEx(popup_, TPM_BOTTOMALIGN | TPM_RETURNCMD, cursor.x, cursor.y, owner, nullptr);
  // Lets the menu close properly when the player clicks elsewhere.
  SendMessageW(owner, WM_NULL, 0, 0);
  // The choice is carried out before the boxes come forward (posted, it would bring the window
  // forward again over them a moment later). Nothing of this menu is used after it: the item
  // may remove the icon and its menu.
  if (chosen != 0) SendMessageW(owner, WM_COMMAND, chosen, 0);
  ui::KeepPopupsInFront(owner, popup);
}

#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>

#include "windows/tray/menu_host_window.h"

// The notification icon's menu: a menu bar that only carries a popup, and the popup's items by
// id. UI thread only.
class TrayMenu {
 public:
  TrayMenu() = default;
  ~TrayMenu();
  TrayMenu(const TrayMenu&) = delete;
  TrayMenu& operator=(const TrayMenu&) = delete;

  // Makes the menu bar and an empty popup, replacing menus made before, and the unseen window the
  // menu belongs to while the window it acts for is hidden. False when the system refuses the bar
  // or the popup (nothing is left made then).
  bool Create();
  // Appends a text item; the id enters the table only when the system took the item, and an id
  // already there keeps its first text.
  bool AddItem(UINT id, const std::wstring& text);
  // Forgets every item and destroys the popup and the bar.
  void Destroy();

  bool exists() const { return popup_ != nullptr; }
  bool HasItem(UINT id) const { return items_.count(id) != 0; }
  const std::map<UINT, std::wstring>& items() const { return items_; }

  // Opens the popup at the cursor for `owner` and returns once it has closed and the chosen item
  // has reached `owner` as WM_COMMAND. While it is open, `owner` and the windows it owns are in
  // front (a hidden owner stays hidden), and the menu belongs to the one that has the keyboard:
  // the box `owner` waits on, or `owner`, or, when that is hidden, the unseen window. Nothing when
  // there is no popup.
  void Track(HWND owner) const;

 private:
  HMENU menuBar_ = nullptr;
  HMENU popup_ = nullptr;
  std::map<UINT, std::wstring> items_;
  // Made with the menu, not as it opens: a window shown a moment before it takes the foreground
  // may not be on the screen yet when it asks for the keyboard (under Wine the X server refuses
  // the keyboard to a window not yet mapped).
  std::unique_ptr<MenuHostWindow> host_;
};

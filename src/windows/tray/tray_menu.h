#pragma once

#include <windows.h>

#include <map>
#include <string>

// The notification icon's menu: a menu bar that only carries a popup, and the popup's items by
// id. UI thread only.
class TrayMenu {
 public:
  TrayMenu() = default;
  ~TrayMenu();
  TrayMenu(const TrayMenu&) = delete;
  TrayMenu& operator=(const TrayMenu&) = delete;

  // Makes the menu bar and an empty popup, replacing menus made before. False when the system
  // refuses either (nothing is left made then).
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
  // the box `owner` waits on, or `owner`. Nothing when there is no popup.
  void Track(HWND owner) const;

 private:
  HMENU menuBar_ = nullptr;
  HMENU popup_ = nullptr;
  std::map<UINT, std::wstring> items_;
};

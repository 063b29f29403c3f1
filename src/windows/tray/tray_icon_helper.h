#pragma once

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <memory>
#include <string>

#include "app/context/main_window_messages.h"
#include "windows/tray/tray_menu.h"
#include "windows/tray/tray_notice.h"

// What a shown balloon notice does besides the balloon. The system's by default
// (SystemNoticeEffects); tests watch them.
struct TrayNoticeEffects {
  std::function<void(HWND)> flashWindow;               // FlashWindowEx in the taskbar, 5 times
  std::function<void(const std::wstring&)> playSound;  // StartPlayingSoundFile
};
TrayNoticeEffects SystemNoticeEffects();

// The main window's notification-area icon, its menu ("Open main window" 2026, "Exit" 2028)
// and its balloon notices. Owned by the main window, which routes the icon's callback message,
// WM_COMMAND and WM_COPYDATA here. Removes the icon and the menus when destroyed. UI thread only.
class TrayIconHelper {
 public:
  // The menu's item ids are the messages a chosen item sends to the window.
  static constexpr UINT kOpenItemId = MSG_SHOW_MAIN;
  static constexpr UINT kExitItemId = MSG_EXIT;

  explicit TrayIconHelper(HWND window, TrayNoticeEffects effects = SystemNoticeEffects());
  ~TrayIconHelper();
  TrayIconHelper(const TrayIconHelper&) = delete;
  TrayIconHelper& operator=(const TrayIconHelper&) = delete;

  // Adds the icon (callbacks of NOTIFYICON_VERSION_4: the mouse message in the low word of
  // lParam) and builds the menu with the current language's texts, which it keeps. False when
  // the shell refused the icon; the menu is built all the same.
  bool AddIcon(HICON icon);
  bool AddMenuItem(UINT id, const std::wstring& text);
  void DestroyMenus();

  // WM_COPYDATA: a TrayNoticeData block (checked by ReadTrayNotice) shows a balloon. False when
  // the block is refused or the shell showed no balloon.
  bool ShowNotice(const COPYDATASTRUCT& block);
  // Shows the balloon (no sound of the shell's own when the notice brings one); only when the
  // shell took it: flashes the notice's window, then starts its sound when the path names a
  // local file (IsLocalSoundFile; the path is another program's choice).
  bool ShowNotice(const TrayNotice& notice);

  // The icon's callback message: a double click shows the window and asks for a launcher pass
  // (MSG_SHOW_MAIN, wParam 2); a right press opens the menu.
  void OnIconMessage(LPARAM lparam);
  // WM_COMMAND: an id of the menu is sent to the window as a message (wParam 0, lParam 0) and
  // true is returned; false for any other command.
  bool OnMenuCommand(WPARAM wparam);

  bool iconAdded() const { return data_ != nullptr; }
  const TrayMenu& menu() const { return menu_; }

 private:
  std::unique_ptr<NOTIFYICONDATAW> data_;  // present while the icon is
  HWND window_ = nullptr;
  TrayMenu menu_;
  TrayNoticeEffects effects_;
};

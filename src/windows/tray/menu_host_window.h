#pragma once

#include <windows.h>

// A window nobody sees that can hold the foreground and the keyboard: the owner of the notification
// icon's menu while the window the menu acts for is hidden in the tray. The system hands a menu's
// keys to the thread of the foreground window, and a hidden window has nothing on the screen to
// take the keyboard with (under Wine, no X window: the keyboard would stay with the notification
// area). Shown at `at` without activating, one pixel that its empty region leaves transparent to
// the pointer and the eye; no taskbar button, no place among the windows Alt+Tab offers.
// Destroyed with the object. UI thread.
class MenuHostWindow {
 public:
  explicit MenuHostWindow(POINT at);
  ~MenuHostWindow();
  MenuHostWindow(const MenuHostWindow&) = delete;
  MenuHostWindow& operator=(const MenuHostWindow&) = delete;

  HWND window() const { return window_; }

 private:
  HWND window_ = nullptr;
};

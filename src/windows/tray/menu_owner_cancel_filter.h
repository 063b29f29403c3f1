#pragma once

#include <windows.h>

#include <functional>

// While a menu that belongs to `owner` is open, a WM_CANCELMODE that reaches `owner` ends the menu
// only when `owner` has lost the foreground by the time the message that brought it is done; one
// through which `owner` keeps the foreground changes nothing.
//
// Wine sends a window WM_CANCELMODE when its X keyboard focus goes out, and handles the X server's
// events only when the thread has no message waiting. A right click on the notification icon gives
// the keyboard to the notification area, a window of another program: when the launcher's window
// had it, that loss can reach the window only after the window has taken the foreground back and
// opened the menu, whose keys it then has. Passed on, it would close that menu; Wine itself moves
// the foreground away from a window whose keyboard has really gone to another program, and the
// menu ends then. Windows sends no such late cancel.
//
// The window the click went to (the notification area's, `clicked`) may also take the foreground
// late: Wine hands it the foreground when it handles its own gain of the X keyboard, which under
// load comes after `owner` took the keyboard for the menu, or hands it to the desktop when `owner`
// handles its loss of the X keyboard first. Then `reclaim` brings `owner` forward again, once,
// and the menu stays open. Wine hands the desktop the foreground too when the player moves to
// another program: a loss to the desktop is taken for the click's only in the moments right after
// it (the filter is made as the menu opens), before the player has lit an item.
//
// The cancel is looked at once the message that brought it is done (Wine changes the foreground
// after it): it is posted back to the window, whose procedure is replaced meanwhile. UI thread;
// one at a time on a thread.
class MenuOwnerCancelFilter {
 public:
  MenuOwnerCancelFilter(HWND owner, HWND clicked, std::function<void()> reclaim);
  ~MenuOwnerCancelFilter();
  MenuOwnerCancelFilter(const MenuOwnerCancelFilter&) = delete;
  MenuOwnerCancelFilter& operator=(const MenuOwnerCancelFilter&) = delete;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void LookAtCancel();
  bool InTheClicksMoments() const;

  // Wine's late steps of the click come within a fraction of a second, under load too.
  static constexpr ULONGLONG kClickMomentsMs = 1500;

  static thread_local MenuOwnerCancelFilter* current_;
  HWND owner_;
  HWND clicked_;
  std::function<void()> reclaim_;
  ULONGLONG opened_;
  bool reclaimed_ = false;
  bool playerActed_ = false;
};

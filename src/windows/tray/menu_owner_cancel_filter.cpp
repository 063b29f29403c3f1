#include "windows/tray/menu_owner_cancel_filter.h"

#include <utility>

namespace {

constexpr wchar_t kOriginalProcedureProperty[] = L"QuorvelMenuOwnerProcedure";

// Posted to the owner in place of a WM_CANCELMODE it got: the cancel, looked at again.
UINT CancelLookedAtMessage() {
  static const UINT message = RegisterWindowMessageW(L"QuorvelMenuCancelLookedAt");
  return message;
}

LONG_PTR FilterProcedure(WNDPROC procedure) { return reinterpret_cast<LONG_PTR>(procedure); }

}  // namespace

thread_local MenuOwnerCancelFilter* MenuOwnerCancelFilter::current_ = nullptr;

MenuOwnerCancelFilter::MenuOwnerCancelFilter(HWND owner, HWND clicked, std::function<void()> reclaim)
    : owner_(owner),
      clicked_(clicked != owner ? clicked : nullptr),
      reclaim_(std::move(reclaim)),
      opened_(GetTickCount64()) {
  if (current_ || !CancelLookedAtMessage()) return;
  const LONG_PTR original = GetWindowLongPtrW(owner_, GWLP_WNDPROC);
  if (!original || !SetPropW(owner_, kOriginalProcedureProperty, reinterpret_cast<HANDLE>(original))) return;
  SetWindowLongPtrW(owner_, GWLP_WNDPROC, FilterProcedure(&MenuOwnerCancelFilter::Procedure));
  current_ = this;
}

MenuOwnerCancelFilter::~MenuOwnerCancelFilter() {
  if (current_ != this) return;
  current_ = nullptr;
  // Put back only while the procedure is still ours; under one set over it later, ours stays and
  // hands every message on.
  if (GetWindowLongPtrW(owner_, GWLP_WNDPROC) != FilterProcedure(&MenuOwnerCancelFilter::Procedure)) return;
  SetWindowLongPtrW(owner_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetPropW(owner_, kOriginalProcedureProperty)));
  RemovePropW(owner_, kOriginalProcedureProperty);
}

LRESULT CALLBACK MenuOwnerCancelFilter::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const bool filtering = current_ && current_->owner_ == window;
  if (filtering && message == WM_CANCELMODE) {
    PostMessageW(window, CancelLookedAtMessage(), 0, 0);
    return 0;
  }
  if (filtering && message == CancelLookedAtMessage()) {
    current_->LookAtCancel();
    return 0;
  }
  // An item lit by a key or the pointer: the player is at the menu, and the click is behind.
  if (filtering && message == WM_MENUSELECT && LOWORD(wparam) != 0xFFFF && HIWORD(wparam) != 0xFFFF) {
    current_->playerActed_ = true;
  }
  const auto original = reinterpret_cast<WNDPROC>(GetPropW(window, kOriginalProcedureProperty));
  return original ? CallWindowProcW(original, window, message, wparam, lparam)
                  : DefWindowProcW(window, message, wparam, lparam);
}

bool MenuOwnerCancelFilter::InTheClicksMoments() const {
  return !playerActed_ && GetTickCount64() - opened_ < kClickMomentsMs;
}

void MenuOwnerCancelFilter::LookAtCancel() {
  const HWND foreground = GetForegroundWindow();
  if (foreground == owner_) return;
  // Only the click gives the notification area the foreground. Wine gives the desktop the
  // foreground when the X keyboard went to another program's window before that program took the
  // foreground itself: the click's, right after it; later, the player's move to another program.
  const bool to_the_desktop = foreground == nullptr || foreground == GetDesktopWindow();
  const bool lost_to_the_click = foreground == clicked_ || (to_the_desktop && InTheClicksMoments());
  if (lost_to_the_click && !reclaimed_ && reclaim_) {
    // Only once: a second loss is the player's, or another program's.
    reclaimed_ = true;
    reclaim_();
    return;
  }
  EndMenu();
}

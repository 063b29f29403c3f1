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
    : owner_(owner), clicked_(clicked != owner ? clicked : nullptr), reclaim_(std::move(reclaim)) {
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
  const auto original = reinterpret_cast<WNDPROC>(GetPropW(window, kOriginalProcedureProperty));
  return original ? CallWindowProcW(original, window, message, wparam, lparam)
                  : DefWindowProcW(window, message, wparam, lparam);
}

void MenuOwnerCancelFilter::LookAtCancel() {
  const HWND foreground = GetForegroundWindow();
  if (foreground == owner_) return;
  // Wine gives the desktop the foreground when the X keyboard went to another program's window
  // before that program took the foreground itself.
  const bool lost_to_the_click = foreground == nullptr || foreground == GetDesktopWindow() || foreground == clicked_;
  if (lost_to_the_click && !reclaimed_ && reclaim_) {
    // Only once: a second loss is the player's, or another program's.
    reclaimed_ = true;
    reclaim_();
    return;
  }
  EndMenu();
}

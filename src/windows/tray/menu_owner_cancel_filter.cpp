#include "windows/tray/menu_owner_cancel_filter.h"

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

MenuOwnerCancelFilter::MenuOwnerCancelFilter(HWND owner) : owner_(owner) {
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
    if (GetForegroundWindow() != window) EndMenu();
    return 0;
  }
  const auto original = reinterpret_cast<WNDPROC>(GetPropW(window, kOriginalProcedureProperty));
  return original ? CallWindowProcW(original, window, message, wparam, lparam)
                  : DefWindowProcW(window, message, wparam, lparam);
}

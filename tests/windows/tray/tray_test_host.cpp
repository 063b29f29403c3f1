/*
 * Gives a TrayIconHelper a real window to live on and records what reaches that window. Open
 * creates the window first and the helper on top of it; Close undoes this in reverse, and the host
 * can then be opened again. Messages arrive at the static procedure, which finds the host through
 * the window's user data and passes them to Handle, where icon, menu and notice messages go on to
 * the helper and the rest are counted or recorded for the tests.
 */
#include "tray_test_host.h"

#include <shellapi.h>

#include "app/context/main_window_messages.h"
#include "support/pump_messages.h"
#include "ui/core/window/owned_windows.h"

namespace tray_test {

// DestroyWindow works only on the thread that created the window, so a host opened on another
// thread must be closed there first; this call then finds nothing left to do.
TrayTestHost::~TrayTestHost() { Close(); }

bool TrayTestHost::Open(TrayNoticeEffects effects, const RECT& rect) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = &TrayTestHost::Procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"TrayTestHost";
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RegisterClassW(&windowClass);  // fails harmlessly once registered
  // Passing this lets the procedure reach the host while the window is still being created, before
  // the helper exists; Handle therefore tests helper_ before using it.
  window_ = CreateWindowExW(0, windowClass.lpszClassName, L"tray test", WS_POPUP | WS_VISIBLE, rect.left, rect.top,
                            rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                            GetModuleHandleW(nullptr), this);
  if (!window_) return false;
  helper_ = std::make_unique<TrayIconHelper>(window_, std::move(effects));
  PumpPendingMessages();
  return helper_->AddIcon(LoadIconW(nullptr, IDI_APPLICATION));
}

void TrayTestHost::Close() {
  // The helper goes first, while its window still exists.
  helper_.reset();
  if (!window_) return;
  DestroyWindow(window_);
  window_ = nullptr;
  PumpPendingMessages();
}

LRESULT CALLBACK TrayTestHost::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<TrayTestHost*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages that come before WM_NCCREATE find no host and get the default handling.
  if (self && self->Handle(message, wparam, lparam)) return 0;
  return DefWindowProcW(window, message, wparam, lparam);
}

bool TrayTestHost::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case MSG_TRAY_NOTIFY:
      if (LOWORD(lparam) == WM_RBUTTONDOWN) ++iconPresses;
      if (helper_) helper_->OnIconMessage(lparam);
      // Copied as soon as the helper returns, so an item carried out later would appear in sent
      // but not here.
      sentByIconMessage = sent;
      return true;
    case WM_COMMAND:
      return helper_ && helper_->OnMenuCommand(wparam);
    case WM_COPYDATA:
      if (helper_) helper_->ShowNotice(*reinterpret_cast<const COPYDATASTRUCT*>(lparam));
      return true;
    case MSG_SHOW_MAIN:
      // As the main window does.
      ui::BringWindowForward(window_);
      sent.push_back(SentMessage{message, wparam});
      return true;
    case MSG_EXIT:
      sent.push_back(SentMessage{message, wparam});
      return true;
    case WM_LBUTTONUP:
      ++clicks;
      return false;
    case WM_NULL:
      ++menusClosed;
      menuWaitingSeen_ = false;
      return true;
    case WM_ENTERIDLE:
      // WM_ENTERIDLE can repeat while one menu is open; the flag limits the callback to once until
      // WM_NULL reports the menu closed. It is set before the call, so messages handled inside the
      // callback cannot start it again.
      if (wparam == MSGF_MENU && !menuWaitingSeen_) {
        menuWaitingSeen_ = true;
        if (onMenuWaiting) onMenuWaiting();
      }
      return false;
    default:
      return false;
  }
}

}  // namespace tray_test

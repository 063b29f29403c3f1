// Close, hide and exit of the main window, and its notification-area icon.
#include <cwchar>

#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "app/context/settings_notice.h"
#include "ui/core/event/event_args.h"
#include "update/patch/patcher.h"
#include "windows/main/main_form.h"
#include "windows/tray/tray_icon_helper.h"

namespace {

// The main window's property that holds its TrayIconHelper.
constexpr wchar_t kTrayProperty[] = L"NotifyTrayData";
constexpr wchar_t kSettingsWindowClass[] = L"SettingForm";

// Closing would interrupt an update pass or a pre-download: any launcher-pass state, a game-pass
// state that prepares, checks, downloads or applies, or any pre-download state.
bool TransferUnderWay(const LauncherContext& context) {
  return context.HasPreDownloadState() || !PassRequestAllowed(context.CurrentStateInfo());
}

// The settings window, when open, is one of this thread's top-level windows; a window of the
// same class name in another program is none of ours to close.
HWND FindOwnSettingsWindow() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM result) -> BOOL {
        wchar_t name[32] = {};
        if (GetClassNameW(window, name, 32) == 0 || wcscmp(name, kSettingsWindowClass) != 0) return TRUE;
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace

void MainForm::TrayIconDeleter::operator()(TrayIconHelper* helper) const { delete helper; }

LRESULT MainForm::OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  // Alt+F4 and the system menu's close come here and act as the close button does.
  if ((wparam & 0xFFF0) != SC_CLOSE) return ui::WindowImplBase::OnSysCommand(message, wparam, lparam, handled);
  handled = true;
  ConfirmClose();
  return 0;
}

bool MainForm::OnCloseButtonClick(ui::EventArgs* event) {
  if (event && event->sender && event->sender->GetName() == L"btn_close") ConfirmClose();
  return true;
}

void MainForm::ConfirmClose() {
  if (context_.settings.Get().closeToHide) {
    ShowShutdownOptions();
    return;
  }
  if (!TransferUnderWay(context_)) {
    ShowShutdownOptions();
    return;
  }
  context_.ShowMessageBoxAsync(this, L"STRING_NOTICE", L"STRING_CLOSE_CONFIRM_FOR_DOWNLOAD", L"STRING_CANCEL",
                               L"STRING_CONFIRM", MakeWeakCallback([this](int answer) { OnCloseConfirmed(answer); }),
                               true);
}

void MainForm::OnCloseConfirmed(int answer) {
  if (answer != 0) ShowShutdownOptions();
}

void MainForm::ShowShutdownOptions() {
  // Offered once, in a run that started without a settings file.
  if (context_.offerCloseOptions && context_.closeOptionsPending) {
    context_.closeOptionsPending = false;
    context_.ShowOptionsBoxAsync(L"STRING_SHUT_OPTION_NOTICE", L"shutdown_options",
                                 {L"STRING_SHUT_OPTION_TRAYICON", L"STRING_SHUT_OPTION_EXIT"}, L"STRING_CONFIRM",
                                 MakeWeakCallback([this](int index) { OnShutdownOptionChosen(index); }));
    return;
  }
  SendMessageW(GetHWND(), context_.settings.Get().closeToHide ? MSG_HIDE_MAIN : MSG_EXIT, 0, 0);
}

void MainForm::OnShutdownOptionChosen(int index) {
  constexpr int kExitOption = 1;
  const bool hide = index != kExitOption;
  context_.ChooseCloseToHide(hide);
  context_.PostToMainWindow(MSG_REFRESH_TEXT, 0, 0);
  // The window hides or closes at once: a save that failed is told first, and the window goes
  // once the player has read it.
  PostSettingsNotice(context_, MakeWeakCallback([this, hide](int) {
    SendMessageW(GetHWND(), hide ? MSG_HIDE_MAIN : MSG_EXIT, 0, 0);
  }));
}

void MainForm::HideMain() {
  SetWindowIcons();
  AddTrayIcon();
  if (HWND settings = FindOwnSettingsWindow()) SendMessageW(settings, WM_SYSCOMMAND, SC_CLOSE, 0);
  ::ShowWindow(GetHWND(), SW_HIDE);
}

void MainForm::ExitLauncher() {
  // A streamed patch on the worker thread stops at its next piece.
  patchCancelRequested = true;
  Close(0);
}

void MainForm::AddTrayIcon() {
  if (trayIcon_) return;
  trayIcon_.reset(new TrayIconHelper(GetHWND()));
  SetPropW(GetHWND(), kTrayProperty, trayIcon_.get());
  // The application icon at the large size, as the window's big icon already holds it.
  trayIcon_->AddIcon(reinterpret_cast<HICON>(SendMessageW(GetHWND(), WM_GETICON, ICON_BIG, 0)));
}

void MainForm::RemoveTrayIcon() {
  // The property goes first, so that it never holds a helper being deleted.
  RemovePropW(GetHWND(), kTrayProperty);
  trayIcon_.reset();
}

void MainForm::OnTrayNotify(LPARAM lparam) {
  if (trayIcon_) trayIcon_->OnIconMessage(lparam);
}

bool MainForm::OnTrayMenuCommand(WPARAM wparam) { return trayIcon_ && trayIcon_->OnMenuCommand(wparam); }

void MainForm::ShowTrayNotice(const COPYDATASTRUCT* data) {
  if (trayIcon_ && data) trayIcon_->ShowNotice(*data);
}

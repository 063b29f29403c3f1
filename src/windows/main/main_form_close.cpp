// Close, hide and exit of the main window, and its notification-area icon.
#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "ui/core/event/event_args.h"
#include "update/patch/patcher.h"
#include "windows/main/main_form.h"

// The notification-area icon is not built yet.
class TrayIconHelper {};

void MainForm::TrayIconDeleter::operator()(TrayIconHelper* helper) const { delete helper; }

LRESULT MainForm::OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  if ((wparam & 0xFFF0) != SC_CLOSE) return ui::WindowImplBase::OnSysCommand(message, wparam, lparam, handled);
  handled = true;
  ConfirmClose();
  return 0;
}

bool MainForm::OnCloseButtonClick(ui::EventArgs* event) {
  if (event && event->sender && event->sender->GetName() == L"btn_close") ConfirmClose();
  return true;
}

void MainForm::ConfirmClose() { SendMessageW(GetHWND(), MSG_EXIT, 0, 0); }

void MainForm::OnCloseConfirmed(int answer) {
  if (answer != 0) ShowShutdownOptions();
}

void MainForm::ShowShutdownOptions() {}

void MainForm::OnShutdownOptionChosen(int) {}

void MainForm::HideMain() {
  if (HWND settings = FindWindowW(L"SettingForm", nullptr)) SendMessageW(settings, WM_SYSCOMMAND, SC_CLOSE, 0);
  ::ShowWindow(GetHWND(), SW_HIDE);
}

void MainForm::ExitLauncher() {
  // A streamed patch on the worker thread stops at its next piece.
  patchCancelRequested = true;
  Close(0);
}

void MainForm::AddTrayIcon() {}

void MainForm::RemoveTrayIcon() { trayIcon_.reset(); }

void MainForm::OnTrayNotify(LPARAM) {}

bool MainForm::OnTrayMenuCommand(WPARAM) { return false; }

void MainForm::ShowTrayNotice(const COPYDATASTRUCT*) {}

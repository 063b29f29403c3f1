// The main window's message table: every notification of the launcher's threads, the running game,
// the tray icon and other processes arrives here, on the UI thread, and goes to the operation of
// its concern. Each message of the table answers 0 and goes no further.
#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "app/game/game_launch.h"
#include "ui/controls/tab/tab_box.h"
#include "ui/core/window/owned_windows.h"
#include "windows/main/main_form.h"
#include "windows/settings/setting_form.h"

namespace {

// The pre-download state's own downloading phase.
constexpr int32_t kPreDownloadFetching = 5;

}  // namespace

bool PassRequestAllowed(const StateInfo& current) {
  if (current.id == -1) return true;
  if (current.mode == kLauncherPass) return false;
  return current.id < 1 || current.id > 6;
}

LRESULT MainForm::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (HandleTableMessage(message, wparam, lparam)) return 0;
  return ui::WindowImplBase::HandleMessage(message, wparam, lparam);
}

bool MainForm::HandleTableMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COPYDATA: {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
      if (data && data->dwData == 0) ShowTrayNotice(data);
      return true;
    }
    case WM_COMMAND:
      return OnTrayMenuCommand(wparam);
    case MSG_TRAY_NOTIFY:
      OnTrayNotify(lparam);
      return true;
    case MSG_SHOW_MAIN:
      OnShowMain(wparam, lparam);
      return true;
    case MSG_HIDE_MAIN:
      HideMain();
      return true;
    case MSG_EXIT:
      ExitLauncher();
      return true;
    case MSG_REFRESH_TEXT:
      OnRefreshText();
      return true;
    case MSG_CHECK_PROGRESS:
      ShowCheckProgress(wparam, lparam);
      return true;
    case MSG_DOWNLOAD_SPEED:
    case MSG_DOWNLOAD_PROGRESS:
    case MSG_DOWNLOAD_PAUSED:
      RouteDownloadMessage(message, wparam, lparam);
      return true;
    case MSG_LANGUAGE_CHANGED:
      OnLanguageChanged();
      return true;
    case MSG_REFRESH_CONTENT:
      if (wparam == kRefreshWebViewAddress) {
        FollowWebViewAddress();
        return true;
      }
      OnRefreshContent();
      return true;
    case MSG_REFRESH_GAME_BUTTON:
      UpdateGameButton();
      return true;
    case MSG_PREDOWNLOAD_STATE:
      ShowPreDownloadPage(static_cast<int>(wparam), static_cast<int>(lparam));
      return true;
    case MSG_PREDOWNLOAD_TICK:
      OnPreDownloadTick();
      return true;
    case MSG_GAME_REGISTER:
      OnGameRegister(lparam);
      return true;
    case MSG_WINDOW_ON_TOP:
      ApplyPendingLanguage();
      return true;
    default:
      return AnswerGame(message);
  }
}

void MainForm::OnShowMain(WPARAM wparam, LPARAM lparam) {
  // A box the window owns (a notice shown at start) comes forward with it.
  ui::BringWindowForward(GetHWND());
  // The window may have been hidden while the pointer was over the close button.
  if (closeButton_) {
    closeButton_->SetState(0);
    closeButton_->SetHotAlpha(0);
    closeButton_->Invalidate();
  }
  if (wparam != 1 && wparam != 2) return;
  if (!PassRequestAllowed(context_.CurrentStateInfo())) return;
  if (wparam == 1) {
    context_.StartGamePass(lparam == 1 ? 1 : 0, false);
    return;
  }
  context_.RestartLauncherPass();
}

void MainForm::OnRefreshText() {
  // RefreshLabels also shows the version label text again.
  RefreshLabels();
  UpdateGameButton();
  if (SettingForm* settings = SettingForm::FindOpen()) settings->RefreshPages();
}

void MainForm::OnLanguageChanged() {
  RefreshLabels();
  BuildCarousel();
  BuildNewsTabs();
  LoadWebviewUrl();
  UpdateGameButton();
  RefreshPreDownloadTexts();
  BuildJumpLinks();
  // Texts given by language id elsewhere in the tree (captions, tooltips) follow the new table.
  if (ui::Control* root = GetRoot()) root->Invalidate();
}

void MainForm::OnRefreshContent() {
  BuildCarousel();
  BuildNewsTabs();
  LoadWebviewUrl();
}

void MainForm::OnGameRegister(LPARAM lparam) {
  HWND game = reinterpret_cast<HWND>(lparam);
  context_.gameWindows.Update([game](GameWindowList& windows) { RegisterGameWindow(windows, game); });
}

bool MainForm::PreDownloadFetching() const {
  return context_.HasPreDownloadState() && context_.preDownloadPhase == kPreDownloadFetching;
}

void MainForm::RouteDownloadMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == MSG_DOWNLOAD_PAUSED) transfersPaused_ = lparam == 1;
  const bool preDownload = PreDownloadFetching();
  switch (message) {
    case MSG_DOWNLOAD_SPEED:
      preDownload ? OnPreDownloadSpeed(wparam, lparam) : OnGameDownloadSpeed(wparam, lparam);
      return;
    case MSG_DOWNLOAD_PROGRESS:
      preDownload ? OnPreDownloadProgress(wparam, lparam) : OnGameDownloadProgress(wparam, lparam);
      return;
    default:
      preDownload ? OnPreDownloadPaused(lparam) : OnGameDownloadPaused(lparam);
      return;
  }
}

bool MainForm::AnswerGame(UINT message) {
  const int stateId = context_.CurrentStateInfo().id;
  GameAnswer answer;
  if (!AnswerGameQuestion(message, PreDownloadPanelProgress(stateId), stateId,
                          transfersPaused_ || PreDownloadPagePaused(), answer)) {
    return false;
  }
  context_.PostToGameWindows(static_cast<int32_t>(answer.message), static_cast<int64_t>(answer.wParam),
                             static_cast<int64_t>(answer.lParam));
  return true;
}

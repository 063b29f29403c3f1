// The pre-download panel of the main window: its pages, the messages of a running pre-download,
// the UI tick, and what the running game is told about it. Until the panel's pages exist, the
// panel's state is followed from the messages (PreDownloadPage), so the game's questions get
// the answers the pages would give.
#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "ui/controls/tab/tab_box.h"
#include "windows/main/main_form.h"

void MainForm::InitPreDownloadTabs() { preDownloadPanel_ = FindTyped<ui::TabBox>(L"tab_predlc"); }

void MainForm::ClearPreDownloadTabs() {
  if (!preDownloadPanel_) return;
  preDownloadPanel_->RemoveAll();
  preDownloadPanel_ = nullptr;
}

void MainForm::ShowPreDownloadPage(int page, int code) {
  preDownloadModel_.Follow(MSG_PREDOWNLOAD_STATE, static_cast<WPARAM>(static_cast<INT_PTR>(page)), code,
                           PreDownloadFetching());
}

void MainForm::RefreshPreDownloadTexts() {}

void MainForm::OnPreDownloadSpeed(WPARAM wparam, LPARAM lparam) {
  preDownloadModel_.Follow(MSG_DOWNLOAD_SPEED, wparam, lparam, true);
}

void MainForm::OnPreDownloadProgress(WPARAM wparam, LPARAM lparam) {
  preDownloadModel_.Follow(MSG_DOWNLOAD_PROGRESS, wparam, lparam, true);
}

void MainForm::OnPreDownloadPaused(LPARAM lparam) {
  preDownloadModel_.Follow(MSG_DOWNLOAD_PAUSED, 0, lparam, true);
  // A pause of the running pre-download is the player's: a pass that interrupts it later must
  // not resume it on its own.
  if (preDownloadModel_.runningPageShown()) context_.preDownloadPausedByUser = preDownloadModel_.paused();
}

void MainForm::OnPreDownloadTick() {}

PreDownloadProgress MainForm::PreDownloadPanelProgress(int currentStateId) const {
  return preDownloadModel_.Progress(currentStateId);
}

bool MainForm::PreDownloadPagePaused() const { return preDownloadModel_.paused(); }

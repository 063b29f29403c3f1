// The pre-download panel of the main window ("tab_predlc"): its four pages, the progress
// messages while the pre-download downloads, the 0.5 s tick, and what the running game is told
// about the pre-download. The pages keep all the state (windows/predownload).
#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "ui/controls/tab/tab_box.h"
#include "windows/main/main_form.h"
#include "windows/predownload/predownload_panel.h"

void MainForm::InitPreDownloadTabs() {
  preDownloadPanel_ = dynamic_cast<ui::TabBox*>(FindControlByName(L"tab_predlc"));
  predlc::BuildPages(preDownloadPanel_, context_);
}

void MainForm::ClearPreDownloadTabs() {
  predlc::ClearPages(preDownloadPanel_);
  preDownloadPanel_ = nullptr;
}

void MainForm::ShowPreDownloadPage(int page, int code) { predlc::ShowPage(preDownloadPanel_, page, code); }

void MainForm::RefreshPreDownloadTexts() { predlc::RefreshForLanguage(preDownloadPanel_); }

void MainForm::OnPreDownloadSpeed(WPARAM wparam, LPARAM lparam) {
  predlc::TakeDownloadMessage(preDownloadPanel_, context_, MSG_DOWNLOAD_SPEED, wparam, lparam);
}

void MainForm::OnPreDownloadProgress(WPARAM wparam, LPARAM lparam) {
  predlc::TakeDownloadMessage(preDownloadPanel_, context_, MSG_DOWNLOAD_PROGRESS, wparam, lparam);
}

void MainForm::OnPreDownloadPaused(LPARAM lparam) {
  predlc::TakeDownloadMessage(preDownloadPanel_, context_, MSG_DOWNLOAD_PAUSED, 0, lparam);
}

void MainForm::OnPreDownloadTick() { predlc::Tick(preDownloadPanel_); }

PreDownloadProgress MainForm::PreDownloadPanelProgress(int currentStateId) const {
  (void)currentStateId;  // the pages read the update state themselves
  PreDownloadProgress progress;
  if (MainComponents::TabPreDlc* shown = predlc::ShownPage(preDownloadPanel_)) progress.phase = shown->GamePhase();
  MainComponents::TabPreDlcDownload* download = predlc::ShownDownloadPage(preDownloadPanel_);
  if (!download) return progress;
  progress.downloadPageShowing = true;
  progress.totalBytes = download->total();
  progress.doneBytes = download->done();
  progress.hasSpeed = download->status() >= 0;
  progress.remainingSeconds = download->remainingSeconds();
  progress.bytesPerSecond = download->speed();
  return progress;
}

bool MainForm::PreDownloadPagePaused() const {
  MainComponents::TabPreDlcDownload* download = predlc::ShownDownloadPage(preDownloadPanel_);
  return download && download->status() < 0;
}

// The game row of the main window: the game button and the game panel's pages, the button's
// state from the update machine, its click, and the check and download progress. The behaviour
// lives in MainComponents::GamePanel, which the window's own references follow.
#include "app/context/launcher_context.h"
#include "ui/controls/tab/tab_box.h"
#include "ui/core/event/event_args.h"
#include "windows/asset_tabs/game_panel.h"
#include "windows/main/main_form.h"

void MainForm::GamePanelDeleter::operator()(MainComponents::GamePanel* panel) const { delete panel; }

void MainForm::InitGameTabs() {
  gameSide_.reset(new MainComponents::GamePanel(context_));
  gameSide_->Init(dynamic_cast<ui::Box*>(GetRoot()));
  gameButton_ = gameSide_->game_button();
  gamePanel_ = gameSide_->tabs();
  savedGameButtonTextId_.clear();
}

void MainForm::ClearGameTabs() {
  if (gameSide_) gameSide_->Clear();
  gameButton_ = nullptr;
  gamePanel_ = nullptr;
}

void MainForm::UpdateGameButton() {
  if (gameSide_) gameSide_->UpdateGameButton();
}

bool MainForm::OnGameButtonClick(ui::EventArgs* event) {
  return gameSide_ ? gameSide_->OnGameButtonClick(event) : true;
}

void MainForm::ShowCheckProgress(WPARAM wparam, LPARAM lparam) {
  if (gameSide_) gameSide_->ShowCheckProgress(wparam, lparam);
}

void MainForm::OnGameDownloadSpeed(WPARAM wparam, LPARAM lparam) {
  if (gameSide_) gameSide_->OnDownloadSpeed(wparam, lparam);
}

void MainForm::OnGameDownloadProgress(WPARAM wparam, LPARAM lparam) {
  if (gameSide_) gameSide_->OnDownloadProgress(wparam, lparam);
}

void MainForm::OnGameDownloadPaused(LPARAM lparam) {
  if (gameSide_) {
    gameSide_->OnDownloadPaused(lparam);
    savedGameButtonTextId_ = gameSide_->saved_button_text_id();
  }
}

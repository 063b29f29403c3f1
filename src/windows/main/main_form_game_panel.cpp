// The game row of the main window: the game button and the game panel's pages, the button's
// state from the update machine, its click, and the check and download progress.
#include "app/context/launcher_context.h"
#include "ui/controls/tab/tab_box.h"
#include "ui/core/event/event_args.h"
#include "windows/main/main_form.h"

void MainForm::InitGameTabs() {
  gameButton_ = FindTyped<ui::ButtonTemplate<ui::Control>>(L"btn_game");
  gamePanel_ = FindTyped<ui::TabBox>(L"tab_assets");
  if (!gameButton_ || !gamePanel_) return;
  savedGameButtonTextId_.clear();
  // Until the update machine says more the button offers to start the game, disabled.
  gameButton_->SetTextId(L"STRING_START_GAME");
  gameButton_->SetEnabled(false);
}

void MainForm::ClearGameTabs() {
  if (!gameButton_ || !gamePanel_) return;
  gamePanel_->RemoveAll();
  gameButton_ = nullptr;
  gamePanel_ = nullptr;
}

void MainForm::UpdateGameButton() {}

bool MainForm::OnGameButtonClick(ui::EventArgs*) { return true; }

void MainForm::ShowCheckProgress(WPARAM, LPARAM) {}

void MainForm::OnGameDownloadSpeed(WPARAM, LPARAM) {}

void MainForm::OnGameDownloadProgress(WPARAM, LPARAM) {}

void MainForm::OnGameDownloadPaused(LPARAM) {}

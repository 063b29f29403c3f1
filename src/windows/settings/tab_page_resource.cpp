/*
 * Lets the player choose another game folder or start a repair, and holds both back while other
 * work is in the way. The folder choice has two halves: OnFindGameClick hands a picker to the
 * modal runner, and OnGamePathChosen checks and applies the answer when it arrives. Refresh sets
 * the buttons from the current update state, while DeferToRunningGame, also used by the version
 * page, deals with a running game at the moment of the click.
 */
#include "windows/settings/tab_page_resource.h"

#include <memory>

#include "app/context/main_window_messages.h"
#include "app/game/game_launch.h"
#include "browser/modal/async_modal_runner_manager.h"
#include "ui/core/language/language_table.h"
#include "ui/core/language/placeholder_text.h"
#include "windows/folder_picker/folder_dialog.h"
#include "windows/settings/setting_form.h"

namespace SettingComponents {

bool DeferToRunningGame(LauncherContext& context, SettingForm& form) {
  if (!IsGameRunning()) return false;
  if (!context.ActivateGameWindow()) {
    // The game holds its files, but no window of it can come forward to show the player why.
    ShowSettingsNotice(context, form, L"STRING_ERROR_GAME_RUNNING");
    return true;
  }
  // Reached only once the game's window has come forward. In the case above the settings window
  // stays open, because the notice is shown over it.
  form.OnCancel();
  context.PostToMainWindow(MSG_HIDE_MAIN, 0, 0);
  return true;
}

void TabPageResource::Init(const std::wstring& name, SettingForm* form) {
  TabPage::Init(name, form);
  if (auto* tip = FindNamed<ui::Control>(L"local_tip")) tip->SetToolTipTextId(L"STRING_RESOURCE_LOCAL_TIP");
  if (auto* tip = FindNamed<ui::Control>(L"repair_tip")) tip->SetToolTipTextId(L"STRING_RESOURCE_REPAIR_TIP");
  gamePathLabel_ = FindNamed<ui::LabelTemplate<ui::Control>>(L"text_game_path");
  // Read from the launcher's stored settings, not the window's copy, since a folder change takes
  // effect without a confirm.
  ShowGameFolder(context().settings.Get().gamePath);
  findButton_ = FindNamed<ui::ButtonTemplate<ui::Control>>(L"btn_find_game");
  repairButton_ = FindNamed<ui::ButtonTemplate<ui::Control>>(L"btn_repair_game");
  OnEventOf(findButton_, ui::EventType::Click, [this](ui::EventArgs*) { OnFindGameClick(); });
  OnEventOf(repairButton_, ui::EventType::Click, [this](ui::EventArgs*) { OnRepairClick(); });
  Refresh();
}

void TabPageResource::ClearControls() {
  TabPage::ClearControls();
  gamePathLabel_ = nullptr;
  findButton_ = repairButton_ = nullptr;
}

void TabPageResource::Refresh() {
  if (!form_) return;
  // The two conditions differ: a game pass in state 3 turns both buttons off, while a launcher
  // pass turns off only the repair.
  if (findButton_) findButton_->SetEnabled(!IsGamePassWorking(context().CurrentStateInfo()));
  if (repairButton_) repairButton_->SetEnabled(IsUpdateIdle(context()));
}

// As in the install form: a folder too long for the field loses its middle, keeping its drive and
// its last folder, the name the player looks for.
void TabPageResource::ShowGameFolder(const std::wstring& folder) {
  if (gamePathLabel_) gamePathLabel_->SetText(ui::CuttableValue(folder));
}

void TabPageResource::OnFindGameClick() {
  if (!form_) return;
  // A weak callback, because the picker may still be open when the page goes away.
  auto answer = MakeWeakCallback([this](int code, const std::wstring& folder) { OnGamePathChosen(code, folder); });
  auto dialog = std::make_unique<FolderDialog>(form_->GetHWND(),
                                               ui::LanguageTable::Instance().GetString(L"STRING_SELECT_PATH"),
                                               [answer](int code, const std::wstring& folder) { answer(code, folder); });
  qor_comp::AsyncModalRunnerManager::Instance().ShowDialogOnRunner(std::move(dialog));
}

void TabPageResource::OnGamePathChosen(int code, const std::wstring& folder) {
  // form_ is tested again here: ClearControls may have run while the picker was open.
  if (code == 0 || !form_) return;
  LauncherContext& launcher = context();
  // A pass that started while the picker was open owns the game folder until it ends.
  if (IsGamePassWorking(launcher.CurrentStateInfo())) {
    ShowSettingsNotice(launcher, *form_, L"STRING_ERROR_UPDATE_IN_PROGRESS");
    return;
  }
  // Checked before anything changes, so a refused folder leaves the label, the copy and the stored
  // path as they were.
  if (!launcher.HasGameExecutable(folder)) {
    ShowSettingsNotice(launcher, *form_, L"STRING_ERROR_INVALID_GAME_PATH");
    return;
  }
  ShowGameFolder(folder);
  // The copy follows too; otherwise a later confirm would carry the folder the window was opened
  // with.
  form_->settings().gamePath = folder;
  launcher.ChangeGameFolder(folder);
  launcher.PostUiClickEvent("setting_button", "game_path");
}

void TabPageResource::OnRepairClick() {
  if (!form_) return;
  SettingForm& form = *form_;
  // Taken before the cancel below, since context() goes through form_. After OnCancel only this
  // reference is used, nothing of the page.
  LauncherContext& launcher = context();
  if (DeferToRunningGame(launcher, form)) return;
  if (repairButton_) repairButton_->SetEnabled(false);
  form.OnCancel();
  launcher.RepairGame();
  launcher.PostUiClickEvent("setting_button", "click_repair");
}

}  // namespace SettingComponents

/*
 * Offers the install and starts it: InitControls finds the labels and hooks the button, a click
 * opens the install-path form over the page's window, and the form's answer comes back to
 * OnSetupPathResult. The two label pointers are null before InitControls and after ClearControls,
 * so each use tests them first.
 */
#include "windows/asset_tabs/tab_asset_setup.h"

#include "app/context/launcher_context.h"
#include "ui/controls/button/button.h"
#include "ui/core/language/placeholder_text.h"
#include "ui/core/window/window.h"
#include "windows/asset_tabs/game_actions.h"
#include "windows/install_path/setup_path_form.h"

namespace MainComponents {

void TabAssetSetup::InitControls() {
  title_ = FindNamed<ui::Label>(L"text_title");
  path_ = FindNamed<ui::Label>(L"text_set_path");
  if (title_) title_->SetTextId(L"STRING_SET_PATH", false);
  ShowGameFolder();
  if (ui::Button* button = FindNamed<ui::Button>(L"btn_set_path")) {
    button->AttachEvent(ui::EventType::Click,
                        MakeWeakCallback([this](ui::EventArgs* event) { return OnSetPathClick(event); }));
  }
}

void TabAssetSetup::ClearControls() {
  title_ = nullptr;
  path_ = nullptr;
}

void TabAssetSetup::RefreshTexts() {
  if (title_) title_->SetTextId(L"STRING_SET_PATH", true);
  ShowGameFolder();
}

void TabAssetSetup::OnSetupPathResult(int result) {
  if (result == 0) return;
  // When the preparation fails the answer ends here: no game pass starts and no install report is
  // posted.
  if (!PrepareFirstInstall(context_)) return;
  context_.StartGamePass(0, false);
  PostGameActionReports(context_, kInstallReport);
}

bool TabAssetSetup::OnSetPathClick(ui::EventArgs* event) {
  if (!event->sender || event->sender->GetName() != L"btn_set_path") return true;
  ui::Window* owner = GetWindow();
  if (!owner) return true;
  // The answer comes in a later task, after this handler has returned; the weak callback drops it
  // when the page has gone by then.
  auto answer = MakeWeakCallback([this](int result) { OnSetupPathResult(result); });
  SetupPathForm::Open(owner->GetHWND(), [answer](int result) { answer(result); });
  return true;
}

// As in the install form: a folder too long for the field loses its middle, keeping its drive and
// its last folder, the name the player looks for.
void TabAssetSetup::ShowGameFolder() {
  if (path_) path_->SetText(ui::CuttableValue(context_.settings.Get().gamePath));
}

}  // namespace MainComponents

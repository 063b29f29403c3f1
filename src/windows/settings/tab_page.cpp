#include "windows/settings/tab_page.h"

#include "windows/asset_tabs/tab_asset.h"
#include "windows/main/main_form.h"
#include "windows/settings/setting_form.h"

namespace SettingComponents {

bool IsGamePassWorking(const StateInfo& current) {
  return current.id != -1 && current.mode == kGamePass && current.id >= kPrepareStateId &&
         current.id <= kApplyUpdateStateId;
}

void ShowSettingsNotice(LauncherContext& context, SettingForm& form, const wchar_t* contentKey) {
  context.ShowMessageBoxAsync(&form, L"STRING_ERROR_NOTICE", contentKey, L"", L"STRING_CONFIRM", nullptr, false);
}

// The same rule as a pass request from the main window's message table.
bool IsUpdateIdle(const LauncherContext& context) { return PassRequestAllowed(context.CurrentStateInfo()); }

void TabPage::Init(const std::wstring& name, SettingForm* form) {
  SetName(name);
  form_ = form;
  // A page only holds the controls the player uses, and has no focus look: the Tab key passes it.
  SetKeyboardEnabled(false);
}

void TabPage::ClearControls() { form_ = nullptr; }

LauncherContext& TabPage::context() const { return form_->context(); }

ui::Control* TabPage::FindNamedControl(const wchar_t* name) { return MainComponents::FindNamedIn(this, name); }

}  // namespace SettingComponents

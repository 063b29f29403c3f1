/*
 * Shows the launcher's and the game's versions, starts their updates and opens the two legal
 * links. Init connects the controls and leaves the rest to Refresh, which can run again at any
 * time to bring buttons, labels and links in line with the launcher context. An update click
 * reports itself, switches its button off, cancels the settings window and then starts the pass,
 * in that order.
 */
#include "windows/settings/tab_page_version.h"

#include "ui/core/language/language_table.h"
#include "ui/core/language/placeholder_text.h"
#include "ui/core/text_util.h"
#include "windows/settings/setting_form.h"
#include "windows/settings/tab_page_resource.h"

namespace SettingComponents {

namespace {

constexpr size_t kMaxVersionLabelLength = 260;
// These names serve twice: Init finds the controls by them, and OnLinkClick compares the clicked
// control's name with the first to choose the link.
constexpr wchar_t kAgreementButton[] = L"btn_agreement";
constexpr wchar_t kPrivacyButton[] = L"btn_privacy";
// Their keys in the presentation settings' links.
constexpr char kAgreementLink[] = "Service";
constexpr char kPrivacyLink[] = "Privacy";

// Reads the narrow text in the system's ANSI code page, so characters outside ASCII depend on the
// machine's setting.
std::wstring Widened(const std::string& narrow) {
  std::wstring wide;
  ui::TextUtil::CodePageToWide(narrow, wide, CP_ACP);
  return wide;
}

}  // namespace

std::wstring VersionLabelText(const std::wstring& version) {
  std::wstring text =
      ui::FillPlaceholders(ui::LanguageTable::Instance().GetString(L"STRING_VERSION_LABEL"), {version});
  // Cut after filling, so the limit covers the translated words and the version together: a text
  // of 300 characters loses its last 40, which may include part of the version.
  if (text.size() > kMaxVersionLabelLength) text.resize(kMaxVersionLabelLength);
  return text;
}

namespace {

// The game's line. Its version comes from the version map in the game folder, which an install
// writes last: without one no game is installed, and the line says so.
std::wstring GameVersionText(const std::wstring& version) {
  // The bare version is tested, not the finished label, which would still hold the translated
  // words around an empty version.
  if (version.empty()) return ui::LanguageTable::Instance().GetString(L"STRING_VERSION_NOT_INSTALLED");
  return VersionLabelText(version);
}

}  // namespace

void TabPageVersion::Init(const std::wstring& name, SettingForm* form) {
  TabPage::Init(name, form);
  launcherUpdateButton_ = FindNamed<ui::ButtonTemplate<ui::Control>>(L"btn_launcher_update");
  gameUpdateButton_ = FindNamed<ui::ButtonTemplate<ui::Control>>(L"btn_game_update");
  OnEventOf(launcherUpdateButton_, ui::EventType::Click, [this](ui::EventArgs*) { OnLauncherUpdateClick(); });
  OnEventOf(gameUpdateButton_, ui::EventType::Click, [this](ui::EventArgs*) { OnGameUpdateClick(); });
  launcherVersionLabel_ = FindNamed<ui::LabelTemplate<ui::Control>>(L"label_launcher_version");
  gameVersionLabel_ = FindNamed<ui::LabelTemplate<ui::Control>>(L"label_game_version");
  // Removes any text the skin gave the labels; the Refresh at the end of Init fills them.
  if (launcherVersionLabel_) launcherVersionLabel_->SetText(L"");
  if (gameVersionLabel_) gameVersionLabel_->SetText(L"");
  agreementButton_ = FindNamed<ui::Control>(kAgreementButton);
  privacyButton_ = FindNamed<ui::Control>(kPrivacyButton);
  aboutGroup_ = FindNamed<ui::Control>(L"vbox_about");
  for (ui::Control* link : {agreementButton_, privacyButton_}) {
    if (!link) continue;
    // The handler keeps its own copy of the name, which tells it which of the two links was
    // clicked.
    std::wstring buttonName = link->GetName();
    OnEventOf(link, ui::EventType::Click, [this, buttonName](ui::EventArgs*) { OnLinkClick(buttonName); });
  }
  Refresh();
}

void TabPageVersion::ClearControls() {
  TabPage::ClearControls();
  launcherUpdateButton_ = gameUpdateButton_ = nullptr;
  launcherVersionLabel_ = gameVersionLabel_ = nullptr;
  agreementButton_ = privacyButton_ = aboutGroup_ = nullptr;
}

void TabPageVersion::Refresh() {
  // Has to come before context(), which dereferences form_; after ClearControls a refresh does
  // nothing.
  if (!form_) return;
  const bool idle = IsUpdateIdle(context());
  if (launcherUpdateButton_) launcherUpdateButton_->SetEnabled(idle);
  if (gameUpdateButton_) gameUpdateButton_->SetEnabled(idle);
  if (launcherVersionLabel_) {
    // Unlike the game's line, this one has no text for a missing version: an empty one is filled
    // into the label as it is.
    launcherVersionLabel_->SetText(VersionLabelText(Widened(context().localLauncherVersion.Get())));
  }
  if (gameVersionLabel_) gameVersionLabel_->SetText(GameVersionText(Widened(context().gameVersionLabel.Get())));
  ShowLinks();
}

void TabPageVersion::ShowLinks() {
  // A link that would open nothing is not offered.
  const bool agreement = !context().ResolveUrlToOpen(kAgreementLink, true).empty();
  const bool privacy = !context().ResolveUrlToOpen(kPrivacyLink, true).empty();
  if (agreementButton_) agreementButton_->SetVisible(agreement);
  if (privacyButton_) privacyButton_->SetVisible(privacy);
  // One link is enough to keep the group: with an agreement address and no privacy address it
  // stays visible.
  if (aboutGroup_) aboutGroup_->SetVisible(agreement || privacy);
}

void TabPageVersion::OnLauncherUpdateClick() {
  if (!form_) return;
  // Fetched while form_ is known to be set; the pass is started through this reference after the
  // window has been cancelled.
  LauncherContext& launcher = context();
  launcher.PostLauncherDetailEvent("21", "", "", "");
  launcher.PostAttributionEvent("click_launch_update_launcher", "", "", "");
  if (launcherUpdateButton_) launcherUpdateButton_->SetEnabled(false);
  form_->OnCancel();
  launcher.RestartLauncherPass();
}

void TabPageVersion::OnGameUpdateClick() {
  if (!form_) return;
  LauncherContext& launcher = context();
  // Patching files the running game holds open would fail half-way.
  if (DeferToRunningGame(launcher, *form_)) return;
  // Reported only after the running-game check, so a click that was turned away sends no event.
  // The launcher's update has no such check.
  launcher.PostLauncherDetailEvent("20", "", "", "");
  launcher.PostAttributionEvent("click_launch_update_game", "", "", "");
  if (gameUpdateButton_) gameUpdateButton_->SetEnabled(false);
  form_->OnCancel();
  launcher.StartGamePass(1, true);
}

void TabPageVersion::OnLinkClick(const std::wstring& buttonName) {
  if (!form_) return;
  // Two outcomes suffice, because Init attaches this handler to the two link buttons only.
  context().OpenUrl(buttonName == kAgreementButton ? kAgreementLink : kPrivacyLink, true);
}

}  // namespace SettingComponents

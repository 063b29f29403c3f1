#pragma once

#include <string>

#include "ui/controls/button/button.h"
#include "ui/controls/label/label.h"
#include "windows/settings/tab_page.h"

namespace SettingComponents {

// The version page: the launcher's and the game's versions (the game's line says when no game is
// installed), each with an update button that closes the settings window and starts its pass,
// and the user-agreement and privacy links: each link shows only while the presentation settings
// give it a web address, and their group only while it holds one.
class TabPageVersion : public TabPage {
 public:
  void Init(const std::wstring& name, SettingForm* form) override;
  void ClearControls() override;
  // Both update buttons follow IsUpdateIdle; the version labels are filled again; the links show
  // by their addresses.
  void Refresh() override;

 private:
  void ShowLinks();
  void OnLauncherUpdateClick();
  void OnGameUpdateClick();
  void OnLinkClick(const std::wstring& buttonName);

  ui::ButtonTemplate<ui::Control>* launcherUpdateButton_ = nullptr;
  ui::LabelTemplate<ui::Control>* launcherVersionLabel_ = nullptr;
  ui::ButtonTemplate<ui::Control>* gameUpdateButton_ = nullptr;
  ui::LabelTemplate<ui::Control>* gameVersionLabel_ = nullptr;
  ui::Control* agreementButton_ = nullptr;
  ui::Control* privacyButton_ = nullptr;
  ui::Control* aboutGroup_ = nullptr;
};

// "Current version: %s" (the language's own form) with the version filled in literally, at most
// 260 characters.
std::wstring VersionLabelText(const std::wstring& version);

}  // namespace SettingComponents

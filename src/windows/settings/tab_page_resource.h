#pragma once

#include <string>

#include "ui/controls/button/button.h"
#include "ui/controls/label/label.h"
#include "windows/settings/tab_page.h"

namespace SettingComponents {

// The game-resources page: the game folder, which the player can point at another installation
// (stored and saved at once, not undone by cancel), and the repair.
class TabPageResource : public TabPage {
 public:
  void Init(const std::wstring& name, SettingForm* form) override;
  void ClearControls() override;
  // The find button is off while a game pass works (1 to 6); repair follows IsUpdateIdle.
  void Refresh() override;

  // The folder picker's answer (code 0: cancelled). A folder that holds the game becomes the game
  // folder at once; another one gets the NOTICE box, and so does any folder while a game pass
  // works (saying that an update is in progress).
  void OnGamePathChosen(int code, const std::wstring& folder);

 private:
  void ShowGameFolder(const std::wstring& folder);
  void OnFindGameClick();
  void OnRepairClick();

  ui::LabelTemplate<ui::Control>* gamePathLabel_ = nullptr;
  ui::ButtonTemplate<ui::Control>* findButton_ = nullptr;
  ui::ButtonTemplate<ui::Control>* repairButton_ = nullptr;
};

// A game update or repair asked for while the game runs: its window comes to the front, the
// settings window is cancelled and the launcher hides; when no window of the game can come
// forward, a NOTICE over the settings window says that the game is running. True when the game
// runs (nothing may start then).
bool DeferToRunningGame(LauncherContext& context, SettingForm& form);

}  // namespace SettingComponents

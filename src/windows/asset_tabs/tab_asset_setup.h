#pragma once

#include "app/context/launcher_context.h"
#include "ui/controls/label/label.h"
#include "windows/asset_tabs/tab_asset.h"

namespace MainComponents {

// Page 1 of the game panel: the offer to install, with the install folder and the button that
// opens the install-path form.
class TabAssetSetup : public TabAsset {
 public:
  explicit TabAssetSetup(LauncherContext& context) : context_(context) {}

  void InitControls() override;
  void ClearControls() override;
  void RefreshTexts() override;

  // The install-path form's answer: 1 installs (room on the drives, the folder made, a game pass
  // that does not start the game, the install reports); 0 does nothing.
  void OnSetupPathResult(int result);

 private:
  bool OnSetPathClick(ui::EventArgs* event);
  void ShowGameFolder();

  LauncherContext& context_;
  ui::Label* title_ = nullptr;
  ui::Label* path_ = nullptr;
};

}  // namespace MainComponents

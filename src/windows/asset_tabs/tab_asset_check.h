#pragma once

#include "ui/controls/label/label.h"
#include "ui/controls/progress/progress.h"
#include "windows/asset_tabs/tab_asset.h"

namespace MainComponents {

// Page 3 of the game panel: the progress of the file check.
class TabAssetCheck : public TabAsset {
 public:
  void InitControls() override;
  void ClearControls() override;

  // MSG_CHECK_PROGRESS: "(done/all)" from the low and high 16 bits of files (empty for 0), and
  // the bar at percent.
  void OnCheckProgress(uint32_t files, int percent);

 private:
  ui::Label* count_ = nullptr;
  ui::Progress* progress_ = nullptr;
};

}  // namespace MainComponents

/*
 * Declares the page for phase 4, whose single label pointer is dropped by ClearControls so that a
 * later refresh changes nothing.
 */
#pragma once

#include "ui/controls/label/label.h"
#include "windows/predownload/tab_predlc.h"

namespace MainComponents {

// Page 3: the pre-downloaded version is complete.
class TabPreDlcFinish : public TabPreDlc {
 public:
  void InitControls() override;
  void ClearControls() override { info_ = nullptr; }
  void RefreshTexts(int status) override;
  int GamePhase() const override { return 4; }

 private:
  ui::LabelTemplate<ui::Control>* info_ = nullptr;
};

}  // namespace MainComponents

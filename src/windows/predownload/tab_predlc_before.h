#pragma once

#include "ui/controls/label/label.h"
#include "windows/predownload/tab_predlc.h"

namespace MainComponents {

// Page 1: the offer of the next version. Its button starts the pre-download (at once when an
// unfinished one is on disk, else after the confirmation form).
class TabPreDlcBefore : public TabPreDlc {
 public:
  void InitControls() override;
  void ClearControls() override;
  void RefreshTexts(int status) override;
  int GamePhase() const override { return 1; }

  // The confirmation form's answer (1 confirmed), on the UI thread after the form closed.
  void OnPreDlcFormResult(int result);

 protected:
  bool AcceptsHintClickAt(POINT point) const override;

 private:
  bool OnDownloadClick(ui::EventArgs* event);
  // Disables the button (the state message enables it again) and starts the pre-download.
  void StartPreDownload();
  void OpenConfirmation();

  ui::LabelTemplate<ui::Control>* info_ = nullptr;
};

}  // namespace MainComponents

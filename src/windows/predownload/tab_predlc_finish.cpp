/*
 * Caches the page's label and gives it the completion text; without the label, a refresh does
 * nothing, whatever the status.
 */
#include "windows/predownload/tab_predlc_finish.h"

#include "windows/predownload/named_controls.h"

namespace MainComponents {

void TabPreDlcFinish::InitControls() {
  info_ = predlc::FindNamed<ui::LabelTemplate<ui::Control>>(this, L"text_info");
  RefreshTexts(0);
}

void TabPreDlcFinish::RefreshTexts(int status) {
  (void)status;
  if (info_) info_->SetTextId(L"STRING_PREDLC_FINISH", true);
}

}  // namespace MainComponents

/*
 * Offers the pre-download and sends a click one of three ways: a notice while an update is busy,
 * an immediate start when an unfinished download is pending, or the confirmation form. The form
 * answers later through OnPreDlcFormResult. Both ways of starting disable the button, and
 * RefreshTexts enables it again.
 */
#include "windows/predownload/tab_predlc_before.h"

#include "app/context/launcher_context.h"
#include "ui/controls/button/button.h"
#include "windows/predownload/named_controls.h"
#include "windows/predownload/predlc_conditions.h"
#include "windows/predownload/predlc_form.h"

namespace MainComponents {

void TabPreDlcBefore::InitControls() {
  info_ = predlc::FindNamed<ui::LabelTemplate<ui::Control>>(this, L"text_info");
  button_ = predlc::FindNamed<ui::ButtonTemplate<ui::Control>>(this, L"btn_download_ctrl");
  if (button_) {
    button_->AttachEvent(ui::EventType::Click,
                         MakeWeakCallback([this](ui::EventArgs* event) { return OnDownloadClick(event); }));
  }
  hint_ = predlc::FindNamed<ui::Box>(this, L"box_hint");
  if (hint_) AttachHintBox(hint_);
  RefreshTexts(0);
}

void TabPreDlcBefore::ClearControls() {
  info_ = nullptr;
  button_ = nullptr;
  hint_ = nullptr;
}

void TabPreDlcBefore::RefreshTexts(int status) {
  (void)status;
  if (!info_ || !button_) return;
  button_->SetEnabled(true);
  // Looked up at each refresh, so button and text switch together between download and continue.
  const bool unfinished = context().HasPendingPreDownloadMap();
  predlc::SetClassKeepingSize(button_, unfinished ? L"btn_continue_predlc" : L"btn_download_predlc");
  info_->SetTextId(unfinished ? L"STRING_PREDLC_CONTINUE" : L"STRING_PREDLC_BEFORE", true);
}

bool TabPreDlcBefore::AcceptsHintClickAt(POINT point) const {
  const RECT page = GetPos();
  return PtInRect(&page, point) != FALSE;
}

bool TabPreDlcBefore::OnDownloadClick(ui::EventArgs* event) {
  if (!button_ || event->sender != button_) return true;
  if (predlc::IsUpdateBusy(context())) {
    predlc::ShowOccupiedNotice(context());
  } else if (context().HasPendingPreDownloadMap()) {
    StartPreDownload();
  } else {
    OpenConfirmation();
  }
  return true;
}

void TabPreDlcBefore::StartPreDownload() {
  // No null check here: OnDownloadClick has already made sure of the button.
  button_->SetEnabled(false);
  predlc::StartPreDownloadRequest(context());
}

void TabPreDlcBefore::OpenConfirmation() {
  ui::Window* owner = GetWindow();
  if (!owner) return;
  PreDlcForm::Open(owner, context(), MakeWeakCallback([this](int result) { OnPreDlcFormResult(result); }));
}

void TabPreDlcBefore::OnPreDlcFormResult(int result) {
  if (result == 0) return;
  // Checked a second time, because another update may have begun while the form was open.
  if (predlc::IsUpdateBusy(context())) {
    predlc::ShowOccupiedNotice(context());
    return;
  }
  // ClearControls may have run while the form was open, so the button can be null by now.
  if (button_) button_->SetEnabled(false);
  predlc::StartPreDownloadRequest(context());
  context().PostLauncherEvent("", "", "", "", "pre_install", 0);
}

}  // namespace MainComponents

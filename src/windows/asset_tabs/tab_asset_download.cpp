/*
 * Keeps the last reported numbers of a download and rewrites its labels from them. OnProgress,
 * OnSpeed and SetPaused store first and then call the Update methods, which ask a memo whether the
 * shown text would change. Code that writes a label directly must forget the memos, or the next
 * equal report would leave the wrong text standing. The pause button is switched off by
 * WaitForToggleAnswer and on again by OnPauseAnswered, with toggle_unanswered_ carrying the wait
 * across RefreshTexts.
 */
#include "windows/asset_tabs/tab_asset_download.h"

#include "app/context/launcher_context.h"
#include "ui/core/language/language_table.h"
#include "windows/asset_tabs/download_pause.h"

namespace MainComponents {

namespace {

// Part of each memo's key, so that changed translations remake a text whose numbers stayed the
// same.
uint64_t LanguageGeneration() { return ui::LanguageTable::Instance().generation(); }

}  // namespace

void TabAssetDownload::InitControls() {
  ResetNumbers();
  info_ = FindNamed<ui::Label>(L"text_download_info");
  time_ = FindNamed<ui::Label>(L"text_download_time");
  speed_text_ = FindNamed<ui::Label>(L"text_download_speed");
  progress_ = FindNamed<ui::Progress>(L"progress");
  control_ = FindNamed<ui::Button>(L"btn_download_ctrl");
  for (ui::Label* label : {info_, time_, speed_text_}) {
    if (label) label->SetText(L"");
  }
  if (progress_) progress_->SetValue(0);
  if (control_) control_->AttachEvent(ui::EventType::Click, MakeWeakCallback([this](ui::EventArgs* event) {
                                        return OnControlClick(event);
                                      }));
}

void TabAssetDownload::ClearControls() {
  info_ = time_ = speed_text_ = nullptr;
  progress_ = nullptr;
  control_ = nullptr;
  ResetNumbers();
}

void TabAssetDownload::RefreshTexts() {
  // The labels are overwritten below, so the remembered keys no longer describe them.
  ForgetShownTexts();
  if (info_) info_->SetText(L" ");
  if (speed_text_) speed_text_->SetText(L"");
  if (time_) time_->SetTextId(L"STRING_RESOURCE_WAITING", true);
  const bool paused = DownloadsPaused();
  paused_ = paused;
  if (control_) {
    control_->SetFadeVisible(true);
    ApplyPauseLook(paused);
    control_->SetEnabled(!toggle_unanswered_);
  }
  if (paused) {
    UpdateProgressText();
    UpdateSpeedText();
    UpdateTimeText();
  }
}

void TabAssetDownload::OnSpeed(int remainingSeconds, double bytesPerSecond) {
  speed_ = bytesPerSecond;
  remaining_ = remainingSeconds;
  speed_known_ = true;
  UpdateProgressText();
  UpdateSpeedText();
  UpdateTimeText();
}

void TabAssetDownload::OnProgress(int64_t total, int64_t done) {
  if (done > total) return;
  total_ = total;
  done_ = done;
  UpdateProgressText();
  if (!progress_) return;
  // For example 50 of 200 gives 0.25 and sets the bar to 25. With a total below 1 the bar is full,
  // while UpdateProgressText leaves its label as it is.
  const float ratio = total < 1 ? 1.0f : static_cast<float>(done) / static_cast<float>(total);
  // The bar repaints only when its fill moves by a pixel.
  progress_->SetValue(ratio * 100.0f);
}

void TabAssetDownload::OnCheckProgress(int percent) {
  // RefreshTexts makes it visible again.
  if (control_) control_->SetFadeVisible(false);
  if (!progress_) return;
  progress_->SetValue(percent);
}

void TabAssetDownload::OnPauseAnswered() {
  toggle_unanswered_ = false;
  if (control_) control_->SetEnabled(true);
}

void TabAssetDownload::SetPaused(bool paused) {
  OnPauseAnswered();
  ApplyPauseLook(paused);
  // The speed and the time left from before a pause are not the transfers' any more: paused, the
  // speed reads zero; resumed, it is unknown until the next report. The time left is unknown
  // either way, not a countdown that stands still.
  paused_ = paused;
  speed_ = 0;
  remaining_ = 0;
  speed_known_ = false;
  // Both updates read the fields set above, so they come last; the progress text keeps its
  // numbers.
  UpdateSpeedText();
  UpdateTimeText();
}

void TabAssetDownload::UpdateProgressText() {
  if (!info_ || total_ <= 0) return;
  const StateInfo state = context_.CurrentStateInfo();
  const bool launcher_pass = state.id != -1 && state.mode == kLauncherPass;
  const int language = context_.settings.Read([](const LauncherSettings& settings) { return settings.languageType; });
  // The pass and the language are in the key because they choose the message and the place of the
  // percent sign.
  if (!shown_progress_.Changes({ShowDownloadPercent(done_, total_), language, launcher_pass, LanguageGeneration()})) {
    return;
  }
  const std::wstring percent = DownloadPercentText(done_, total_, language);
  info_->SetText(FormatLanguageText(launcher_pass ? L"STRING_DOWNLOAD_LAUNCHER" : L"STRING_DOWNLOAD_ASSET", percent));
}

void TabAssetDownload::UpdateSpeedText() {
  if (!speed_text_) return;
  // paused_ and speed_known_ tell three zero speeds apart: paused writes "0.00KB", a reported 0
  // writes the speed text of 0, and an unknown speed writes nothing.
  if (!shown_speed_.Changes({paused_, speed_known_, ShowDownloadSpeed(speed_), LanguageGeneration()})) return;
  if (paused_) {
    speed_text_->SetText(FormatLanguageText(L"STRING_DOWNLOAD_SPEED", L"0.00KB"));
  } else {
    speed_text_->SetText(speed_known_ ? DownloadSpeedText(speed_) : L"");
  }
}

void TabAssetDownload::UpdateTimeText() {
  // Without a speed there is no time left to tell (a report of speed 0 carries 0 seconds).
  if (!time_) return;
  const bool known = !paused_ && speed_ > 0;
  // While unknown the seconds count as 0, so a changed remaining_ does not rewrite the same
  // dashes.
  if (!shown_time_.Changes({known, known ? remaining_ : 0, LanguageGeneration()})) return;
  time_->SetText(known ? DownloadTimeText(remaining_) : UnknownTimeText());
}

bool TabAssetDownload::OnControlClick(ui::EventArgs* event) {
  if (!control_ || event->sender != control_) return true;
  WaitForToggleAnswer();
  ToggleDownloadPauseAsync();
  return true;
}

void TabAssetDownload::WaitForToggleAnswer() {
  // One toggle at a time: the button stays off until the worker's answer.
  toggle_unanswered_ = true;
  if (control_) control_->SetEnabled(false);
}

void TabAssetDownload::ApplyPauseLook(bool paused) {
  if (!control_) return;
  // A class may bring its own size, so the present size is read first and put back afterwards.
  const int width = control_->GetFixedWidth();
  const int height = control_->GetFixedHeight();
  control_->SetClass(paused ? L"btn_continue" : L"btn_pause");
  control_->SetFixedWidth(width, true, false);
  control_->SetFixedHeight(height, false);
}

void TabAssetDownload::ForgetShownTexts() {
  shown_progress_.Forget();
  shown_speed_.Forget();
  shown_time_.Forget();
}

// toggle_unanswered_ is left as it is: a toggle still under way is ended by its answer, not by a
// reset.
void TabAssetDownload::ResetNumbers() {
  ForgetShownTexts();
  total_ = 0;
  done_ = 0;
  speed_ = 0;
  remaining_ = 0;
  speed_known_ = false;
  paused_ = false;
}

}  // namespace MainComponents

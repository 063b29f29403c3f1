#pragma once

#include <cstdint>
#include <string>

#include "ui/controls/label/label.h"
#include "ui/controls/progress/progress.h"
#include "windows/predownload/predlc_popup_form.h"
#include "windows/predownload/tab_predlc.h"
#include "windows/predownload/weak_window_ref.h"

namespace MainComponents {

// Page 2: the running pre-download, with pause and continue, an animated title, the percentage
// and a bar; hovering the hint box shows PreDlcPopupForm with sizes, time and speed.
//
// Status: 0 checking files, 1 downloading, -1 paused or interrupted. A pause keeps the status it
// interrupted and a resume brings it back.
class TabPreDlcDownload : public TabPreDlc {
 public:
  TabPreDlcDownload();
  ~TabPreDlcDownload() override;

  void InitControls() override;
  void ClearControls() override;
  void RefreshTexts(int status) override;
  int GamePhase() const override;

  // MSG_DOWNLOAD_PROGRESS while the pre-download downloads. A report with done > total is kept
  // but changes nothing shown.
  void SetProgress(int64_t total, int64_t done);
  // MSG_DOWNLOAD_SPEED while the pre-download downloads.
  void SetTimeAndSpeed(int64_t remainingSeconds, int64_t bytesPerSecond);
  // MSG_DOWNLOAD_PAUSED while the pre-download downloads.
  void SetPaused(bool paused);
  // Every 0.5 s while the page is shown: the dots of the title. Also closes the popup once the
  // main window is hidden.
  void OnTick();
  // Closes the hover popup, when one is shown, and forgets it.
  void ClosePopup();

  PreDlcPopupForm* popup() const { return popup_.get(); }
  int status() const { return status_; }
  int64_t total() const { return total_; }
  int64_t done() const { return done_; }
  int64_t remainingSeconds() const { return remaining_seconds_; }
  int64_t speed() const { return speed_; }
  const std::wstring& sizeText() const { return size_text_; }
  const std::wstring& timeText() const { return time_text_; }
  const std::wstring& speedText() const { return speed_text_; }

 private:
  bool OnDownloadClick(ui::EventArgs* event);
  bool OnHintBoxEnter(ui::EventArgs* event);
  bool OnHintBoxLeave(ui::EventArgs* event);
  void ResetPopupTexts();
  void UpdatePercentText();
  // The button's class and the title for the present status.
  void ShowStatus();
  // "Downloading" or, while the files are checked, "Check Resources".
  std::wstring RunningTitle() const;

  ui::LabelTemplate<ui::Control>* title_ = nullptr;
  ui::LabelTemplate<ui::Control>* info_ = nullptr;
  ui::Progress* progress_ = nullptr;
  predlc::WeakWindowRef<PreDlcPopupForm> popup_;

  int status_ = 0;
  int saved_status_ = 0;
  int dots_ = 0;
  std::wstring size_text_ = L"(--/--)";
  std::wstring time_text_;
  std::wstring speed_text_;
  int64_t total_ = 0;
  int64_t done_ = 0;
  int64_t remaining_seconds_ = 0;
  int64_t speed_ = 0;
};

}  // namespace MainComponents

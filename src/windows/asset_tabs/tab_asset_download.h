#pragma once

#include <cstdint>
#include <tuple>

#include "app/context/launcher_context.h"

#include "ui/controls/button/button.h"
#include "ui/controls/label/label.h"
#include "ui/controls/progress/progress.h"
#include "windows/asset_tabs/asset_texts.h"
#include "windows/asset_tabs/shown_text_memo.h"
#include "windows/asset_tabs/tab_asset.h"

namespace MainComponents {

// Page 2 of the game panel: the progress of a download (sizes and percentage, speed, time left),
// and the button that pauses and continues the transfers.
class TabAssetDownload : public TabAsset {
 public:
  explicit TabAssetDownload(LauncherContext& context) : context_(context) {}

  void InitControls() override;
  void ClearControls() override;
  // The waiting texts; while the transfers are paused (no reports come then) the last numbers
  // instead. The pause button takes the look of the transfers' pause and is usable again unless
  // a toggle is still unanswered.
  void RefreshTexts() override;

  // MSG_DOWNLOAD_SPEED: remaining seconds and bytes per second, then all three texts.
  void OnSpeed(int remainingSeconds, double bytesPerSecond);
  // MSG_DOWNLOAD_PROGRESS: a report with done > total is dropped; total below 1 shows 100 %.
  void OnProgress(int64_t total, int64_t done);
  // MSG_CHECK_PROGRESS while this page is shown: the pause button fades out, the bar shows the
  // check's percentage.
  void OnCheckProgress(int percent);
  // MSG_DOWNLOAD_PAUSED, whichever page is shown: the toggle is answered, so the pause button
  // may be used again once it is seen.
  void OnPauseAnswered();
  // A pause toggle was asked for (here or by the game button): the pause button stays off until
  // the answer.
  void WaitForToggleAnswer();
  // The paused or running look: button class btn_continue or btn_pause at its size, enabled.
  // The speed reads zero while paused and nothing once resumed, and the time left is unknown
  // ("--:--:--") until the next speed report.
  void SetPaused(bool paused);

  void UpdateProgressText();
  // The last speed; while paused a zero speed ("0.00KB"), and nothing while no report came since a
  // resume.
  void UpdateSpeedText();
  // The time left, or "--:--:--" while no speed is known.
  void UpdateTimeText();

  int64_t total() const { return total_; }
  int64_t done() const { return done_; }
  double speed() const { return speed_; }
  int remaining() const { return remaining_; }

 private:
  bool OnControlClick(ui::EventArgs* event);
  void ApplyPauseLook(bool paused);
  void ResetNumbers();
  void ForgetShownTexts();

  LauncherContext& context_;
  ui::Label* info_ = nullptr;
  ui::Label* time_ = nullptr;
  ui::Label* speed_text_ = nullptr;
  ui::Progress* progress_ = nullptr;
  ui::Button* control_ = nullptr;
  bool toggle_unanswered_ = false;
  int64_t total_ = 0;
  int64_t done_ = 0;
  double speed_ = 0;
  int remaining_ = 0;
  bool speed_known_ = false;  // a speed report came since the last pause or resume
  bool paused_ = false;       // the look of the last pause answer
  // Each text's numbers, language and language-table generation.
  ShownTextMemo<std::tuple<ShownPercent, int, bool, uint64_t>> shown_progress_;
  ShownTextMemo<std::tuple<bool, bool, ShownByteSize, uint64_t>> shown_speed_;
  ShownTextMemo<std::tuple<bool, int, uint64_t>> shown_time_;
};

}  // namespace MainComponents

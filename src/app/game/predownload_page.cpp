/*
 * Keeps a small model of the pre-download panel, fed message by message through Follow and read
 * out by Progress as the snapshot the game's questions are answered from. Follow stores the page,
 * status, pause flag and figures as they arrive. Progress works out the phase only when asked, so
 * a change of update state alters the answer without any new message.
 */
#include "app/game/predownload_page.h"

#include "app/context/main_window_messages.h"

namespace {

constexpr int kRunningPage = kPreDownloadPageRunning;
constexpr int kLastPage = kPreDownloadPageComplete;

// Update states during which a pre-download waits: prepare, remote map, version check, file
// download and apply.
bool Busy(int stateId) { return (stateId >= 1 && stateId <= 3) || stateId == 5 || stateId == 6; }

}  // namespace

bool PreDownloadPage::Follow(UINT message, WPARAM wParam, LPARAM lParam, bool preDownloadFetching) {
  const bool runningPageCounts = page_ == kRunningPage && preDownloadFetching;
  switch (message) {
    case MSG_PREDOWNLOAD_STATE: {
      const int64_t page = static_cast<int64_t>(wParam);
      // Checked at 64 bits before narrowing: in a 64-bit build 0x100000001 is refused rather than
      // becoming page 1.
      if (page >= 0 && page <= kLastPage) page_ = static_cast<int>(page);
      if (page_ == kRunningPage) status_ = static_cast<int>(lParam) < 0 ? -1 : static_cast<int>(lParam);
      if (page_ != kRunningPage || status_ < 0) hasSpeed_ = false;
      return true;
    }
    case MSG_DOWNLOAD_PROGRESS:
      if (runningPageCounts) {
        total_ = static_cast<int64_t>(wParam);
        done_ = static_cast<int64_t>(lParam);
      }
      return true;
    case MSG_DOWNLOAD_SPEED:
      if (runningPageCounts) {
        remainingSeconds_ = static_cast<int64_t>(wParam);
        bytesPerSecond_ = static_cast<int64_t>(lParam);
        hasSpeed_ = true;
      }
      return true;
    case MSG_DOWNLOAD_PAUSED:
      paused_ = lParam == 1;
      // Resuming does not bring the old speed back; the next speed message does.
      if (paused_) hasSpeed_ = false;
      return true;
    default:
      return false;
  }
}

PreDownloadProgress PreDownloadPage::Progress(int currentStateId) const {
  PreDownloadProgress progress;
  const bool running = page_ == kRunningPage;
  switch (page_) {
    case kPreDownloadPageOffer:
      progress.phase = 1;
      break;
    case kRunningPage:
      // Any one of the three conditions gives 2: unpaused with status 0, state 4 yields 3 but
      // state 5 yields 2.
      progress.phase = Busy(currentStateId) || paused_ || status_ < 0 ? 2 : 3;
      break;
    case kLastPage:
      progress.phase = 4;
      break;
    default:
      progress.phase = 0;
      break;
  }
  progress.downloadPageShowing = running;
  if (!running) return progress;
  progress.totalBytes = total_;
  progress.doneBytes = done_;
  progress.hasSpeed = hasSpeed_ && status_ >= 0;
  progress.remainingSeconds = remainingSeconds_;
  progress.bytesPerSecond = bytesPerSecond_;
  return progress;
}

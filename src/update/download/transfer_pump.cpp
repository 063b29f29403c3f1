// The pump that advances the background file transfers on the worker thread, and the controls
// that hold, end and cap them.

#include <winsock2.h>

#include <iterator>
#include <set>

#include "app/context/main_window_messages.h"
#include "runtime/monotonic_clock.h"
#include "update/download/download_manager.h"

namespace {

const size_t kMaxActiveTransfers = 5;
const int kMaxIdlePasses = 5;
const long kSelectWaitMicroseconds = 500;
// How long one pump keeps performing while data keeps arriving, so that the update states'
// ticks on the same thread keep their turn.
const uint32_t kPumpSliceMs = 100;
// The player's limit is in KB/s.
const int64_t kBytesPerSpeedUnit = 1024;

}  // namespace

int OnTransferProgress(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  DownloadTask* task = static_cast<DownloadTask*>(userdata);
  if (task == nullptr || task->manager == nullptr) return 0;
  DownloadManager& manager = *task->manager;
  curl_off_t speed = 0;
  if (manager.IsActiveTask(task) && task->progress &&
      curl_easy_getinfo(task->handle, CURLINFO_SPEED_DOWNLOAD_T, &speed) == CURLE_OK) {
    manager.lastProgressFile = task->filePath;
    task->progress(task->user, static_cast<double>(speed));
  }
  return 0;
}

void DownloadManager::Pump() {
  if (!running) return;
  PumpPosts();
  ApplyPendingSpeedLimit();
  if (waitingTasks.empty() && activeTasks.empty()) {
    pacer_.Rest();  // the time until the next job is no stall
    return;
  }
  ContinuePacedTransfers();
  nowTick = PumpClock();
  const uint32_t sliceStart = nowTick;
  int still = 0;
  curl_multi_perform(multi.get(), &still);
  int idlePasses = 0;
  // A transfer that ends leaves the loop at once, so that its slot is refilled without waiting
  // for the others.
  while (running && still > 0 && static_cast<size_t>(still) >= activeTasks.size()) {
    fd_set readable;
    fd_set writable;
    fd_set failed;
    FD_ZERO(&readable);
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    int highest = -1;
    if (curl_multi_fdset(multi.get(), &readable, &writable, &failed, &highest) != CURLM_OK) return;
    timeval wait = {0, kSelectWaitMicroseconds};
    if (highest < 0 || select(highest + 1, &readable, &writable, &failed, &wait) <= 0) {
      if (++idlePasses > kMaxIdlePasses) break;
    } else {
      curl_multi_perform(multi.get(), &still);
    }
    // The clock moves on while data arrives: the resume files, the progress and the speed
    // figures keep their once-a-second pace.
    nowTick = PumpClock();
    if (static_cast<uint32_t>(nowTick - sliceStart) >= kPumpSliceMs) break;
  }
  if (!running) return;
  AdvancePrefixDigests();
  // While paused nothing is reported and nothing starts.
  if (paused) return;
  CollectFinishedTransfers();
  StartWaitingTasks();
}

void DownloadManager::CollectFinishedTransfers() {
  int left = 0;
  while (running) {
    CURLMsg* message = curl_multi_info_read(multi.get(), &left);
    if (message == nullptr) return;
    if (message->msg != CURLMSG_DONE) continue;
    // The message does not survive the handle's removal from `multi`.
    CURL* handle = message->easy_handle;
    CURLcode result = message->data.result;
    OnTransferDone(handle, result);
  }
}

void DownloadManager::StartWaitingTasks() {
  while (running && !paused && !waitingTasks.empty() && activeTasks.size() < kMaxActiveTransfers) {
    std::unique_ptr<DownloadTask> task = std::move(waitingTasks.front());
    waitingTasks.pop_front();
    SkipHostsWithOtherFile(*task);
    std::string error;
    if (StartTask(*task, error)) {
      activeTasks.push_back(std::move(task));
      continue;
    }
    if (CountFailedTry(*task)) {
      waitingTasks.push_back(std::move(task));
    } else {
      EndTask(std::move(task), -2, error, running);
    }
  }
}

void DownloadManager::Pause() {
  paused = true;
  for (const std::unique_ptr<DownloadTask>& task : activeTasks) curl_easy_pause(task->handle, CURLPAUSE_ALL);
  context_->PostToMainWindow(MSG_DOWNLOAD_PAUSED, 0, 1);
  ReportSpeed("pause");
  ReportSpeedEvent("15", "click_launch_pause_game", true);
}

void DownloadManager::Resume() {
  paused = false;
  for (const std::unique_ptr<DownloadTask>& task : activeTasks) {
    // Under a limit the pump continues them as the budget allows, not all at once.
    if (pacer_.active()) {
      task->heldByPacer = true;
    } else {
      curl_easy_pause(task->handle, CURLPAUSE_CONT);
    }
  }
  ResetSpeedStats();
  // The samples taken before and during the pause would hold the first speed after it near zero
  // (and the time left with it): the speed starts again from the resumed transfers.
  speedSamples.clear();
  context_->PostLauncherDetailEvent("16", "", "", "");
  context_->PostAttributionEvent("click_launch_continue_download_game", "", "", "");
  context_->PostToMainWindow(MSG_DOWNLOAD_PAUSED, 0, 0);
}

void DownloadManager::TogglePause() {
  if (paused) {
    Resume();
  } else {
    Pause();
  }
}

void DownloadManager::DropTransfers(const std::function<bool(const DownloadTask&)>& which) {
  std::set<std::string> files;
  for (auto* list : {&activeTasks, &waitingTasks}) {
    for (auto task = list->begin(); task != list->end();) {
      if (!which(**task)) {
        ++task;
        continue;
      }
      files.insert((*task)->filePath);
      UnregisterChunk(**task);
      FinishTask(**task, 0, "cancel", false);
      task = list->erase(task);
    }
  }
  for (const std::string& file : files) {
    auto pending = chunkMap.find(file);
    if (pending != chunkMap.end() && !pending->second.empty()) continue;  // another owner's ranges
    chunkMap.erase(file);
    prefixDigests_.erase(file);
    hostsWithOtherFile_.erase(file);
    resumeFlusher_.Settle(file, false);  // the resume file stays as the ranges left it
  }
}

void DownloadManager::CancelAll(int32_t mode, const TransferOwner& owner) {
  DropTransfers([&owner](const DownloadTask& task) { return task.owner.expired() || SameOwner(task.owner, owner); });
  // The figures, the pause and the kind of download are those of the job under way: while
  // another requester's transfers go on, that job is not over and they stay its own.
  if (!waitingTasks.empty() || !activeTasks.empty()) return;
  paused = false;
  totalBytes = 0;
  doneBytes = 0;
  speedSamples.clear();
  lastSizeNotifyTick = 0;
  lastSampleTick = 0;
  ResetSpeedStats();
  speedMode = mode;
}

int64_t DownloadManager::SpeedCap(int32_t mode) {
  SpeedLimitSetting limit = context_->SpeedLimit(mode);
  return limit.on && limit.speed > 0 ? static_cast<int64_t>(limit.speed) * kBytesPerSpeedUnit : 0;
}

void DownloadManager::SetPacerRate() {
  pacer_.SetRate(SpeedCap(speedMode));
  pieceBytes_ = TransferPacer::PieceBytes(pacer_.rate(), kTransferBufferBytes);
}

void DownloadManager::ContinuePacedTransfers() {
  if (!pacer_.active()) return;  // nothing to do without a limit
  pacer_.Advance(nbase::MonotonicMicros());
  if (paused || activeTasks.empty()) return;
  // A different transfer goes first each time, so that each gets its share of the budget.
  auto next = std::next(activeTasks.begin(), static_cast<long>(pacerTurn_++ % activeTasks.size()));
  for (size_t i = 0; i < activeTasks.size() && pacer_.HasBudget(); ++i) {
    DownloadTask& task = **next;
    if (++next == activeTasks.end()) next = activeTasks.begin();
    if (!task.heldByPacer) continue;
    task.heldByPacer = false;
    // libcurl hands the piece it kept to the write callback before this returns.
    curl_easy_pause(task.handle, CURLPAUSE_CONT);
  }
}

void DownloadManager::ApplySpeedLimit(int32_t mode) {
  if (mode == 0 || mode == 1) speedLimitChanged_[mode] = true;
}

// The settings window changes a limit on the UI thread; the running transfers belong to this
// thread, so the new cap is put on them here.
void DownloadManager::ApplyPendingSpeedLimit() {
  bool changed = false;
  for (int32_t mode = 0; mode < 2; ++mode) {
    if (speedLimitChanged_[mode].exchange(false) && mode == speedMode) changed = true;
  }
  if (!changed) return;
  SetPacerRate();
  if (!pacer_.active() && !paused) {
    for (const std::unique_ptr<DownloadTask>& task : activeTasks) {
      if (!task->heldByPacer) continue;
      task->heldByPacer = false;
      curl_easy_pause(task->handle, CURLPAUSE_CONT);
    }
  }
  speedSamples.clear();
}

#include "manager_transfer.h"

#include <windows.h>

#include <chrono>
#include <cstdio>

#include "app/startup/misc_thread.h"
#include "update/download/download_manager.h"

namespace {

const uint32_t kProgressPeriodMs = 20;

// What the finished download reports to the waiting main thread.
struct Outcome {
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  int code = 0;
  std::string message;
  ~Outcome() { CloseHandle(done); }
};

Outcome* g_outcome = nullptr;

// From the first byte of the file to its last: the transfer itself, without the thread's start
// before it or the file's digest check after it. The first count is taken once the first bytes
// are in, which may be many (all that the first step of a speed limit allows): those are not of
// the span.
struct TransferSpan {
  int64_t size = 0;
  int64_t firstDone = 0;
  std::chrono::steady_clock::time_point first;
  std::chrono::steady_clock::time_point last;
  bool started = false;
  bool ended = false;
};

TransferSpan g_span;

void NoteTransferSpan() {
  const int64_t done = DownloadManager::Instance().doneBytes;
  if (!g_span.started && done > 0) {
    g_span.first = std::chrono::steady_clock::now();
    g_span.firstDone = done;
    g_span.started = true;
  }
  if (!g_span.ended && done >= g_span.size) {
    g_span.last = std::chrono::steady_clock::now();
    g_span.ended = true;
  }
}

// libcurl reports each transfer's speed many times a second, also in the middle of one long
// perform: the count printed here is current to a few megabytes.
void PrintDoneBytes(int, double) {
  NoteTransferSpan();
  static DWORD lastPrint = 0;
  if (static_cast<uint32_t>(GetTickCount() - lastPrint) < kProgressPeriodMs) return;
  lastPrint = GetTickCount();
  printf("done %lld\n", static_cast<long long>(DownloadManager::Instance().doneBytes));
  fflush(stdout);
}

void OnFileDone(int, int code, std::string, std::string message) {
  g_outcome->code = code;
  g_outcome->message = message;
  SetEvent(g_outcome->done);
}

// The launcher around the manager: nothing configured but the player's speed limit.
class LimitedContext : public UnconfiguredContext {
 public:
  explicit LimitedContext(int32_t limitKBps) : limitKBps_(limitKBps) {}
  SpeedLimitSetting SpeedLimit(int32_t) override { return {limitKBps_ > 0, limitKBps_}; }

 private:
  int32_t limitKBps_;
};

// The worker's machine with one download in place of the update states.
class DownloadOnlyMachine : public WorkerMachine {
 public:
  explicit DownloadOnlyMachine(const ManagedDownload& download)
      : download_(download), context_(download.limitKBps) {}

  void ResetOnWorkerStart() override {
    DownloadManager& manager = DownloadManager::Instance();
    manager.SetContext(&context_);
    manager.Init();
    manager.ActiveHostList = {download_.host};
  }
  bool UpdateMachineStarted() override { return started_; }
  void SetUpdateMachineStarted(bool started) override { started_ = started; }
  // The first tick queues the file, as a download state's entry would.
  void StartLauncherPass() override {
    DownloadManager& manager = DownloadManager::Instance();
    manager.totalBytes = download_.size;
    manager.DownloadFile(download_.urlPath, download_.filePath, download_.md5, download_.size, OnFileDone,
                         PrintDoneBytes, 0, 0, 0);
  }
  void UpdateCurrentState() override {}
  void UpdatePreDownloadState() override {}
  void PumpTransfers() override { DownloadManager::Instance().Pump(); }
  void StopAllOnWorkerEnd() override {
    DownloadManager::Instance().Shutdown();
    DownloadManager::Instance().SetContext(nullptr);
  }

 private:
  const ManagedDownload& download_;
  LimitedContext context_;
  bool started_ = false;
};

}  // namespace

int RunManagedDownload(const ManagedDownload& download, std::string& message) {
  CreateDirectoryA("save", nullptr);  // the manager's trace log goes there
  Outcome outcome;
  g_outcome = &outcome;
  g_span = TransferSpan();
  g_span.size = download.size;
  DownloadOnlyMachine machine(download);
  {
    MiscThread worker(machine);
    if (!worker.StartWithLoop(nbase::LoopKind::Default)) {
      message = "cannot start the worker thread";
      return -100;
    }
    WaitForSingleObject(outcome.done, INFINITE);
  }
  g_outcome = nullptr;
  if (g_span.ended) {
    printf("transfer_seconds %.6f\n", std::chrono::duration<double>(g_span.last - g_span.first).count());
    printf("first_done %lld\n", static_cast<long long>(g_span.firstDone));
  }
  // Under a limit: the time the pacer gave budget for, less than the wall time by the stalls of
  // the process it has not made up.
  if (download.limitKBps > 0) printf("paced_seconds %.6f\n", DownloadManager::Instance().pacer().pacedMicros() / 1e6);
  message = outcome.message;
  return outcome.code;
}

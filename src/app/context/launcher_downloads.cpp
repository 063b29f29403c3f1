// The launcher context as the download manager sees it, and the context's hold on the manager.

#include "app/context/launcher_downloads.h"

#include "app/context/launcher_context.h"
#include "runtime/thread_registry.h"
#include "update/download/download_context.h"
#include "update/download/download_manager.h"

namespace {

// Lets the download manager read the launcher's settings and report back without knowing
// LauncherContext. The adapter keeps no state of its own: each call reads or writes the context's
// fields, or passes an event on to it. The free functions below build the adapter, hand it to the
// single DownloadManager before Init, and take it away after Shutdown. Speed limits and pause
// requests go straight to the manager.
class LauncherDownloadContext : public DownloadContext {
 public:
  explicit LauncherDownloadContext(LauncherContext& context) : context_(context) {}

  // The gate configuration is read-only after start-up.
  std::vector<std::string> GateUrls() override { return context_.gateUrls; }
  std::vector<std::string> DlcUrls() override { return context_.dlcUrls; }
  std::string TrackUrl() override { return context_.trackUrl; }
  std::string AttributionUrl() override { return context_.attributionUrl; }
  std::string IpEchoUrl() override { return context_.ipEchoUrl; }
  bool UseWebExtraParam() override { return context_.useWebExtraParam; }
  SpeedLimitSetting SpeedLimit(int32_t mode) override {
    LauncherSettings settings = context_.settings.Get();  // the settings window may be changing them
    SpeedLimitSetting limit;
    // Mode 1 selects the pre-download pair, and any other value the ordinary download pair. Both
    // fields come from the one copy taken above, so a switch and a speed from different edits are
    // never mixed.
    limit.on = mode == 1 ? settings.predlcLimit : settings.downloadLimit;
    limit.speed = mode == 1 ? settings.predlcSpeed : settings.downloadSpeed;
    return limit;
  }
  int64_t DownloadSize() override { return context_.downloadSize; }
  void SetDownloadSize(int64_t bytes) override { context_.downloadSize = bytes; }
  void RecordJobFigures(int64_t averageSpeed, int64_t size, int64_t seconds) override {
    context_.downloadSpeed = averageSpeed;
    context_.downloadSize = size;
    // Time adds up over jobs while speed and size are replaced: jobs of 40 and 20 seconds add 60
    // here, but only the second job's size stays.
    context_.downloadTime += seconds;
  }
  void PostToMainWindow(uint32_t message, int64_t wparam, int64_t lparam) override {
    // Returns before the window has handled the message, which is sent from a task on the UI
    // thread and dropped if the window is gone by then.
    context_.PostToMainWindow(static_cast<int32_t>(message), wparam, lparam);
  }
  void PostLauncherEvent(const std::string& printInfo, const std::string& speed, const std::string& size,
                         const std::string& actionType, const std::string& step, int sendNow) override {
    context_.PostLauncherEvent(printInfo, speed, size, actionType, step, sendNow);
  }
  void PostLauncherDetailEvent(const std::string& actionId, const std::string& speed, const std::string& size,
                               const std::string& time) override {
    context_.PostLauncherDetailEvent(actionId, speed, size, time);
  }
  void PostAttributionEvent(const std::string& eventName, const std::string& value1, const std::string& value2,
                            const std::string& value3) override {
    context_.PostAttributionEvent(eventName, value1, value2, value3);
  }

 private:
  LauncherContext& context_;
};

}  // namespace

std::shared_ptr<DownloadContext> MakeDownloadContext(LauncherContext* context) {
  // The adapter holds a plain reference, so the context must not be null and must outlive it.
  return std::make_shared<LauncherDownloadContext>(*context);
}

void InitDownloadManager(DownloadContext* context) {
  DownloadManager& manager = DownloadManager::Instance();
  // Only a raw pointer is passed, so the caller must keep the adapter alive until
  // StopDownloadManager has cleared it.
  manager.SetContext(context);
  manager.Init();
}

void StopDownloadManager() {
  DownloadManager& manager = DownloadManager::Instance();
  manager.Shutdown();
  // Cleared last, so the context is still set while Shutdown cancels the transfers.
  manager.SetContext(nullptr);
}

void ApplyDownloadSpeedLimit(int mode) { DownloadManager::Instance().ApplySpeedLimit(mode); }

void ToggleDownloadPauseAsync() {
  // The toggle runs later on the worker thread, so the pause state may not have changed yet when
  // this returns.
  nbase::PostTaskToThread(kWorkerThreadId, [] { DownloadManager::Instance().TogglePause(); });
}

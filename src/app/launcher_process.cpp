/*
 * Runs the launcher's main thread on the thread that calls it, behind a service object. Calls for
 * loading, saving and the three update flags go on to the single launcher context, while the
 * worker machine and the main window belong to the service object itself.
 */
#include "app/launcher_process.h"

#include <memory>

#include "app/launcher_context.h"
#include "app/main_thread.h"
#include "app/windowless_main_window.h"

namespace {

// The worker's machine until the download manager and the update states are in place: it ticks
// with nothing to drive.
class IdleWorkerMachine : public WorkerMachine {
 public:
  void ResetOnWorkerStart() override {}
  bool UpdateMachineStarted() override { return started_; }
  void SetUpdateMachineStarted(bool started) override { started_ = started; }
  void StartLauncherPass() override {}
  void UpdateCurrentState() override {}
  void UpdatePreDownloadState() override {}
  void PumpTransfers() override {}
  void StopAllOnWorkerEnd() override {}

 private:
  // Holds the last value set and starts false; ResetOnWorkerStart is empty, so a worker start does
  // not clear it.
  bool started_ = false;
};

// The launcher context as the process's threads see it.
class ContextLauncherServices : public LauncherServices {
 public:
  void LoadOnStartup() override { context_.LoadOnStartup(); }
  void SaveDownloadLog() override { context_.SaveDownloadLog(); }
  void StopDownloadManager() override {}
  bool LauncherUpdatePending() override { return context_.launcherUpdatePending; }
  bool BrowserFilesUpdated() override { return context_.browserFilesUpdated; }
  bool FontsUpdated() override { return context_.fontsUpdated; }
  WorkerMachine& Worker() override { return worker_; }
  // Opening while a window exists builds the new one before the old one is destroyed, because the
  // assignment runs after the construction.
  void OpenMainWindow() override { mainWindow_ = std::make_unique<WindowlessMainWindow>(context_); }
  void CloseMainWindow() override { mainWindow_.reset(); }

 private:
  LauncherContext& context_ = LauncherContext::Instance();
  IdleWorkerMachine worker_;
  std::unique_ptr<WindowlessMainWindow> mainWindow_;
};

}  // namespace

void RunLauncherProcess() {
  // Declared before the thread object so that it is destroyed after it.
  ContextLauncherServices services;
  MainThread mainThread(services);
  mainThread.RunHere();
}

#include "app/launcher_process.h"

#include "app/fonts.h"
#include "app/main_thread.h"

namespace {

// The launcher until its context and update machine are in place: fonts installed, the worker
// ticking with nothing to drive, no pending update.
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
  bool started_ = false;
};

class StandaloneLauncherServices : public LauncherServices {
 public:
  void LoadOnStartup() override { InstallFonts(); }
  void SaveDownloadLog() override {}
  void StopDownloadManager() override {}
  bool LauncherUpdatePending() override { return false; }
  bool BrowserFilesUpdated() override { return false; }
  bool FontsUpdated() override { return false; }
  WorkerMachine& Worker() override { return worker_; }

 private:
  IdleWorkerMachine worker_;
};

}  // namespace

void RunLauncherProcess() {
  StandaloneLauncherServices services;
  MainThread mainThread(services);
  mainThread.RunHere();
}

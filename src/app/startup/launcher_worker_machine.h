#pragma once

#include "app/startup/misc_thread.h"

class LauncherContext;

// The worker's machine in the launcher: the launcher context's update states and the download
// manager. Thread 1 only.
class LauncherWorkerMachine : public WorkerMachine {
 public:
  explicit LauncherWorkerMachine(LauncherContext& context) : context_(context) {}

  void ResetOnWorkerStart() override;
  bool UpdateMachineStarted() override;
  void SetUpdateMachineStarted(bool started) override;
  void StartLauncherPass() override;
  void UpdateCurrentState() override;
  void UpdatePreDownloadState() override;
  void PumpTransfers() override;
  void StopAllOnWorkerEnd() override;

 private:
  LauncherContext& context_;
};

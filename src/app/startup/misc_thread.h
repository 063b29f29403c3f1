#pragma once

#include "runtime/thread.h"
#include "runtime/thread_registry.h"

// What the worker thread drives. The launcher's own implementation reaches the launcher context,
// its update states and the download manager; tests give their own.
class WorkerMachine {
 public:
  virtual ~WorkerMachine() = default;

  // When the worker starts: the download manager, the update flags, the version maps and the
  // local versions are reset.
  virtual void ResetOnWorkerStart() = 0;
  // Whether the first tick has already started the launcher's own update pass.
  virtual bool UpdateMachineStarted() = 0;
  virtual void SetUpdateMachineStarted(bool started) = 0;
  // Makes a new prepare state of the launcher pass the current state.
  virtual void StartLauncherPass() = 0;
  // One step of the current update state and of the pre-download state (each when there is one).
  virtual void UpdateCurrentState() = 0;
  virtual void UpdatePreDownloadState() = 0;
  // Advances every transfer and delivers completions.
  virtual void PumpTransfers() = 0;
  // When the worker ends: transfers cancelled, states destroyed, version maps erased.
  virtual void StopAllOnWorkerEnd() = 0;
};

// Thread id 1: runs the update machine and every transfer from one tick about every 2 ms.
class MiscThread : public nbase::FrameworkThread {
 public:
  static constexpr nbase::ThreadId kThreadId = 1;
  // Delay between the end of one tick and the start of the next.
  static constexpr nbase::TimeDelta kTickDelay = 2000;

  // The machine must outlive the thread.
  explicit MiscThread(WorkerMachine& machine);
  ~MiscThread() override;

 protected:
  void Init() override;
  void Cleanup() override;

 private:
  void OnTick();

  WorkerMachine& machine_;
};

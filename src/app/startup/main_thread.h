#pragma once

#include <memory>

#include "app/startup/misc_thread.h"
#include "runtime/thread.h"

// What the launcher's two threads need from the rest of the launcher at start and at exit.
class LauncherServices {
 public:
  virtual ~LauncherServices() = default;

  // On thread 0 before the worker starts: the UI's hooks into the context, then settings,
  // record, identifier, configuration, fonts.
  virtual void LoadOnStartup() = 0;
  // On thread 0 once the worker runs: the skin archive, the UI's global resources in the
  // settings' language, the presentation settings.
  virtual void StartUi() = 0;
  // On thread 0 every half second while the UI loop runs.
  virtual void OnUiTick() = 0;
  // On thread 0 after StartUi: creates, centres and shows the main window, whose closing ends
  // the UI loop. False when it could not be created.
  virtual bool OpenMainWindow() = 0;
  // On thread 0 once the UI loop has ended: the skin archive closed, the UI's resources and
  // GDI+ released.
  virtual void ShutDownUi() = 0;
  // On thread 0 at exit, while the worker still runs. A write that fails leaves the last record
  // whole; there is no one left to tell (the window is gone).
  virtual void SaveDownloadLog() = 0;
  // No transfer may start any more, running requests end, and a running patch gives up.
  virtual void StopDownloadManager() = 0;
  // On thread 0 at exit when the worker did not end in time: ends the process at once (what
  // waits for the worker, the self-update at exit, is left for the next start).
  virtual void EndWithWorkerRunning() = 0;
  // Read at exit once the worker has ended.
  virtual bool LauncherUpdatePending() = 0;
  virtual bool BrowserFilesUpdated() = 0;
  virtual bool FontsUpdated() = 0;
  // The update machine the worker drives.
  virtual WorkerMachine& Worker() = 0;
};

// Thread id 0, run on the process's main thread: loads the launcher, starts the worker, starts
// the UI and shows the main window, and runs the UI loop until the launcher is closed (WM_QUIT);
// at exit it releases the UI, saves the record, stops the worker and starts the self-update when
// one is pending. The exit waits for the worker a bounded time.
class MainThread : public nbase::FrameworkThread {
 public:
  static constexpr nbase::ThreadId kThreadId = 0;
  // How long the exit waits for the worker: a player who closes the launcher during an apply or
  // a slow request must be able to start it again at once.
  static constexpr DWORD kWorkerStopTimeoutMs = 1500;
  // The UI tick: the pre-download panel's animation and the popup's upkeep.
  static constexpr nbase::TimeDelta kUiTickDelay = 500000;

  // The services must outlive the thread.
  explicit MainThread(LauncherServices& services);
  ~MainThread() override;

  // Runs the thread on the calling thread; returns after Cleanup.
  void RunHere();

 protected:
  void Init() override;
  void Cleanup() override;

 private:
  LauncherServices& services_;
  std::unique_ptr<MiscThread> worker_;
};

#include "app/startup/launcher_process.h"

#include <windows.h>

#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "app/startup/launcher_ui.h"
#include "app/startup/launcher_worker_machine.h"
#include "app/startup/main_thread.h"
#include "runtime/side_threads.h"
#include "update/download/download_manager.h"
#include "update/patch/patcher.h"
#include "update/states/state_factory.h"

namespace {

// The launcher context as the process's threads see it.
class ContextLauncherServices : public LauncherServices {
 public:
  void LoadOnStartup() override {
    InstallUiHooks(context_);
    context_.LoadOnStartup();
  }
  void StartUi() override { StartLauncherUi(context_); }
  void OnUiTick() override { context_.PostToMainWindow(MSG_PREDOWNLOAD_TICK, 0, 0); }
  bool OpenMainWindow() override { return OpenLauncherMainWindow(context_) != nullptr; }
  void ShutDownUi() override { ShutDownLauncherUi(); }
  void SaveDownloadLog() override { context_.SaveDownloadLog(); }
  // Thread 0 at exit: no transfer may start any more (the worker stops them all when it ends),
  // and a request or patch under way gives up.
  void StopDownloadManager() override {
    DownloadManager::Instance().running = false;
    patchCancelRequested = true;
  }
  // The static objects' destructors must not run under a worker that still uses them. The exit
  // code tells this end from an orderly one.
  void EndWithWorkerRunning() override { ExitProcess(kExitWithWorkerRunning); }
  bool LauncherUpdatePending() override { return context_.launcherUpdatePending; }
  bool BrowserFilesUpdated() override { return context_.browserFilesUpdated; }
  bool FontsUpdated() override { return context_.fontsUpdated; }
  WorkerMachine& Worker() override { return worker_; }

 private:
  LauncherContext& context_ = LauncherContext::Instance();
  LauncherWorkerMachine worker_{context_};
};

}  // namespace

void RunLauncherProcess() {
  // The threads that decode the main window's images start now, beside the window system's own
  // set-up, rather than when the window needs them.
  nbase::SideThreads::Get();
  InstallStateMakers();
  ContextLauncherServices services;
  MainThread mainThread(services);
  mainThread.RunHere();
}

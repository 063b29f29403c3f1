#include "app/startup/main_thread.h"

#include "app/startup/self_update.h"
#include "runtime/thread_registry.h"

MainThread::MainThread(LauncherServices& services) : nbase::FrameworkThread("MainThread"), services_(services) {}

MainThread::~MainThread() { worker_.reset(); }

void MainThread::RunHere() { RunOnCurrentThreadWithLoop(nbase::LoopKind::Ui); }

void MainThread::Init() {
  services_.LoadOnStartup();
  nbase::ThreadRegistry::Instance().RegisterCurrentThread(kThreadId);
  // StartWithLoop returns once the worker's Init has run there: id 1 is registered before the
  // UI is built. Without a worker thread the launcher runs on without update machinery.
  worker_.reset(new MiscThread(services_.Worker()));
  if (!worker_->StartWithLoop(nbase::LoopKind::Default)) worker_.reset();
  services_.StartUi();
  nbase::PostRepeatingTask(kThreadId, MakeWeakCallback([this] { services_.OnUiTick(); }), kUiTickDelay, -1);
  // Without its main window nobody could close the launcher: it ends at once instead.
  if (!services_.OpenMainWindow()) PostQuitMessage(0);
}

void MainThread::Cleanup() {
  services_.ShutDownUi();
  services_.SaveDownloadLog();
  services_.StopDownloadManager();
  // Thread 1 runs its Cleanup and ends; one that does not end in time still uses its objects.
  if (worker_ && !worker_->StopWithin(kWorkerStopTimeoutMs)) {
    worker_.release();
    services_.EndWithWorkerRunning();
    return;
  }
  worker_.reset();
  nbase::ThreadRegistry::Instance().UnregisterCurrentThread();
  StartSelfUpdateAtExit(services_.LauncherUpdatePending(), services_.BrowserFilesUpdated(), services_.FontsUpdated());
}

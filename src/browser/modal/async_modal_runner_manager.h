#pragma once

#include <cstddef>
#include <list>
#include <memory>

#include "browser/modal/async_modal_runner.h"
#include "browser/modal/modal_wnd_base.h"
#include "runtime/lock.h"
#include "runtime/weak_callback.h"

namespace qor_comp {

// Runs each modal dialog on a runner thread of its own, removes the runner on the UI thread
// (thread 0) once its dialog has ended, and stops every runner still running when it is
// destroyed (at process exit for the process-wide one).
class AsyncModalRunnerManager : public AsyncModalRunner::Delegate, public virtual nbase::SupportWeakCallback {
 public:
  // The process-wide manager, made on first use and destroyed at exit.
  static AsyncModalRunnerManager& Instance();

  AsyncModalRunnerManager() = default;
  // Stops every runner (bounded wait) and deletes their dialogs. Destroy it on thread 0, where
  // the removals run.
  ~AsyncModalRunnerManager() override;
  AsyncModalRunnerManager(const AsyncModalRunnerManager&) = delete;
  AsyncModalRunnerManager& operator=(const AsyncModalRunnerManager&) = delete;

  // On thread 0: runs the dialog on a new runner thread and returns once that thread has
  // started. False for no dialog (nothing is made) or when the thread did not start (the dialog
  // then stays with its runner until the stop).
  bool ShowDialogOnRunner(std::unique_ptr<ModalWndBase> dialog);
  // Asks every runner's dialog to end and waits for their threads, all together within one
  // bounded time, terminating those that do not end; the runners and dialogs are then deleted.
  void StopAllRunners();
  // The runners not yet removed.
  size_t RunnerCount() const;

  // On the runner thread: posts the runner's removal to thread 0.
  void OnRunnerFinished(AsyncModalRunner* runner) override;

 private:
  void RemoveRunner(AsyncModalRunner* runner);

  mutable nbase::CriticalSection lock_;
  std::list<std::shared_ptr<AsyncModalRunner>> runners_;
};

}  // namespace qor_comp

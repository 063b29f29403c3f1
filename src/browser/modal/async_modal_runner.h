#pragma once

#include <windows.h>

#include <memory>

#include "browser/modal/modal_wnd_base.h"
#include "runtime/owned_handle.h"
#include "runtime/thread.h"

namespace qor_comp {

// One short-lived thread that runs one modal dialog. The thread makes its message queue before
// it reports its start, so a quit posted at any time after the start reaches it. Held by shared
// pointers; destroying it stops the thread within a bounded time.
class AsyncModalRunner : public nbase::Thread, public std::enable_shared_from_this<AsyncModalRunner> {
 public:
  class Delegate {
   public:
    // On the runner thread, once the dialog has ended.
    virtual void OnRunnerFinished(AsyncModalRunner* runner) = 0;

   protected:
    virtual ~Delegate() = default;
  };

  // How long a stop waits for the thread before terminating it: a dialog that ignores both the
  // quit and the close must not keep the process (and its single-instance semaphore) alive.
  static constexpr DWORD kStopTimeoutMs = 5000;

  // The delegate is not owned and may be null.
  explicit AsyncModalRunner(Delegate* delegate);
  // Asks a started dialog to end, stops the thread (bounded), then deletes the dialog.
  ~AsyncModalRunner() override;

  // Takes the dialog to run; one held before is deleted. Only before the start.
  void SetDialog(std::unique_ptr<ModalWndBase> dialog);
  // Starts the thread and returns once it has signalled its start. False when the thread cannot
  // be made or its start cannot be waited for.
  bool StartAndWait();
  // Asks the dialog to end, once: WM_QUIT to the thread (which ends a modal loop) and WM_CLOSE to
  // the thread's visible top-level windows (for a loop that outlives WM_QUIT). Returns whether
  // the WM_QUIT was posted.
  bool RequestQuit();
  // Waits for the thread until the GetTickCount64 time `deadline`, terminates it when it has not
  // ended by then, and closes its handle.
  void StopBy(ULONGLONG deadline);

  bool started() const { return started_; }

 protected:
  void Run() override;

 private:
  Delegate* delegate_;
  bool started_ = false;         // written on the starting thread before any other use
  bool quitRequested_ = false;   // only on the stopping thread
  nbase::OwnedHandle startEvent_;
  std::unique_ptr<ModalWndBase> dialog_;
};

}  // namespace qor_comp

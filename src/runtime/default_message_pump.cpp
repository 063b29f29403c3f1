/*
 * Alternates immediate, delayed and idle work on one thread and sleeps only when a round found
 * none of them.
 */
#include "runtime/default_message_pump.h"

#include "runtime/monotonic_clock.h"

namespace nbase {

DefaultMessagePump::DefaultMessagePump() : event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

void DefaultMessagePump::ScheduleWork() {
  if (GetCurrentThreadId() == run_thread_.load()) {
    own_thread_work_ = true;
    return;
  }
  // The auto-reset event stays signalled until a wait takes it, so a post made just before the
  // sleep is not lost.
  SetEvent(event_.get());
}

void DefaultMessagePump::Run(Delegate* delegate) {
  run_thread_.store(GetCurrentThreadId());
  bool did_work = delegate->DoWork();
  while (!quit_) {
    did_work |= delegate->DoDelayedWork(&delayed_work_time_);
    if (quit_) break;
    if (!did_work) {
      bool did_idle_work = delegate->DoIdleWork();
      if (quit_) break;
      if (!did_idle_work) WaitForWork();
    }
    did_work = delegate->DoWork();
  }
  // Cleared so that leaving a nested Run does not end the outer one as well.
  quit_ = false;
}

void DefaultMessagePump::WaitForWork() {
  // Work posted by this thread set no event, so sleeping now could leave it waiting.
  if (own_thread_work_) {
    own_thread_work_ = false;
    return;
  }
  if (delayed_work_time_ == 0) {
    WaitForSingleObject(event_.get(), INFINITE);
    return;
  }
  TimeDelta remaining = delayed_work_time_ - MonotonicMicros();
  if (remaining > 0) {
    WaitForSingleObject(event_.get(), FiniteWaitMilliseconds(CeilMilliseconds(remaining)));
  } else {
    // Already due: ask the loop again without sleeping.
    delayed_work_time_ = 0;
  }
}

}  // namespace nbase

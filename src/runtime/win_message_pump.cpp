/*
 * Keeps the state of nested runs and works out how long a pump may sleep before its delayed work
 * is due.
 */
#include "runtime/win_message_pump.h"

#include "runtime/monotonic_clock.h"

namespace nbase {

void WinMessagePump::Quit() {
  if (state_) state_->should_quit = true;
}

void WinMessagePump::RunWithDispatcher(Delegate* delegate, Dispatcher* dispatcher) {
  PumpRunState state;
  state.depth = state_ ? state_->depth + 1 : 1;
  state.delegate = delegate;
  state.dispatcher = dispatcher;
  // The state lives on this stack frame; Quit therefore ends only the innermost run.
  PumpRunState* previous = state_;
  state_ = &state;
  DoRunLoop();
  state_ = previous;
}

int64_t WinMessagePump::GetCurrentDelay() const {
  if (delayed_work_time_ == 0) return -1;
  return DelayUntil(delayed_work_time_, MonotonicMicros());
}

int64_t WinMessagePump::DelayUntil(int64_t delayed_work_time, int64_t now) {
  if (delayed_work_time == 0) return -1;
  // With times in microseconds, 2500 - 1000 leaves 1500, which rounds up to 2 ms.
  return CeilMilliseconds(delayed_work_time - now);
}

}  // namespace nbase

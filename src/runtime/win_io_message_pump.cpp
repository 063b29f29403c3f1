/*
 * Runs a message loop that sleeps on an I/O completion port, so one wait serves both queued tasks
 * and finished file operations. Scheduling work posts a packet marked with the pump's own address,
 * which tells it apart from real completions.
 */
#include "runtime/win_io_message_pump.h"

#include "runtime/monotonic_clock.h"

namespace nbase {

WinIOMessagePump::WinIOMessagePump()
    : port_(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1)) {}

void WinIOMessagePump::ScheduleWork() {
  // Only the caller that turns the flag from 0 to 1 posts a packet; later calls rely on the one
  // pending.
  if (have_work_.exchange(1) != 0) return;
  PostQueuedCompletionStatus(port_.get(), 0, WakeUpKey(), reinterpret_cast<OVERLAPPED*>(this));
}

bool WinIOMessagePump::RegisterIoHandler(HANDLE file, IoHandler* handler) {
  return CreateIoCompletionPort(file, port_.get(), reinterpret_cast<ULONG_PTR>(handler), 1) != nullptr;
}

bool WinIOMessagePump::WaitForIoCompletion(DWORD timeout_ms) {
  DWORD bytes = 0;
  ULONG_PTR key = 0;
  OVERLAPPED* overlapped = nullptr;
  DWORD error = ERROR_SUCCESS;
  if (!GetQueuedCompletionStatus(port_.get(), &bytes, &key, &overlapped, timeout_ms)) {
    // A failed call that still yields an OVERLAPPED took a failed operation's packet off the port,
    // and its handler must hear of the error.
    if (!overlapped) return false;  // timed out
    error = GetLastError();
    bytes = 0;
  }
  if (key == WakeUpKey() && overlapped == reinterpret_cast<OVERLAPPED*>(this)) {
    have_work_.exchange(0);
    return true;
  }
  auto* context = reinterpret_cast<IoContext*>(overlapped);
  if (!context->handler) {
    delete context;
    return true;
  }
  io_observers_.ForEach([](IOObserver* observer) { observer->BeforeIoEvent(); });
  context->handler->OnIoCompleted(context, bytes, error);
  io_observers_.ForEach([](IOObserver* observer) { observer->AfterIoEvent(); });
  return true;
}

void WinIOMessagePump::DoRunLoop() {
  for (;;) {
    bool more_work = state_->delegate->DoWork();
    if (state_->should_quit) break;
    // Polls without waiting and takes at most one completion, so tasks and I/O alternate.
    more_work |= WaitForIoCompletion(0);
    if (state_->should_quit) break;
    more_work |= state_->delegate->DoDelayedWork(&delayed_work_time_);
    if (state_->should_quit) break;
    if (more_work) continue;

    more_work = state_->delegate->DoIdleWork();
    if (state_->should_quit) break;
    if (more_work) continue;

    int64_t delay = GetCurrentDelay();
    WaitForIoCompletion(delay < 0 ? INFINITE : FiniteWaitMilliseconds(delay));
    if (state_->should_quit) break;
  }
}

}  // namespace nbase

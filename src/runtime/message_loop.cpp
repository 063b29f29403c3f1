/*
 * Carries posted tasks from any thread to the loop's own thread and runs them one at a time. Posts
 * land in the locked incoming queue; ReloadWorkQueue swaps them into the work queue, and DoWork
 * runs them, moves timed ones to the delayed heap or puts non-nestable ones aside during a nested
 * run. The pump calls DoWork, DoDelayedWork and DoIdleWork in turn; run_state_ tells them the
 * nesting depth and whether to quit when idle.
 */
#include "runtime/message_loop.h"

#include <algorithm>
#include <utility>

#include "runtime/default_message_pump.h"
#include "runtime/lazy_tls_index.h"
#include "runtime/message_loop_proxy.h"
#include "runtime/win_io_message_pump.h"
#include "runtime/win_ui_message_pump.h"

namespace nbase {
namespace {

LazyTlsIndex current_loop_slot;

// Destroying a task may post new ones; later passes catch those.
constexpr int kMaxDeletionPasses = 100;

}  // namespace

DWORD CurrentLoopTlsSlot() { return current_loop_slot.Get(); }

MessageLoop::AutoRunState::AutoRunState(MessageLoop* loop, WinMessagePump::Dispatcher* dispatcher)
    : loop_(loop), previous_(loop->run_state_) {
  // An outer run has depth 1 and a run started inside it depth 2, where non-nestable tasks are
  // deferred.
  state_.depth = previous_ ? previous_->depth + 1 : 1;
  state_.dispatcher = dispatcher;
  loop_->run_state_ = &state_;
}

MessageLoop::AutoRunState::~AutoRunState() { loop_->run_state_ = previous_; }

MessageLoop::MessageLoop() : MessageLoop(LoopKind::Default, std::make_shared<DefaultMessagePump>()) {}

MessageLoop::MessageLoop(LoopKind kind, std::shared_ptr<MessagePump> pump) : kind_(kind), pump_(std::move(pump)) {
  TlsSetValue(CurrentLoopTlsSlot(), this);
  proxy_ = MessageLoopProxy::Adopt(new MessageLoopProxy(this));
}

// Each pass empties the queues, fetches what the destroyed tasks posted and empties them again;
// the passes stop once the second emptying met no delayed task.
MessageLoop::~MessageLoop() {
  for (int pass = 0; pass < kMaxDeletionPasses; ++pass) {
    DeletePendingTasks();
    ReloadWorkQueue();
    if (!DeletePendingTasks()) break;
  }
  destruction_observers_.ForEach([](DestructionObserver* observer) { observer->OnLoopDestroying(); });
  // From here on every post through the proxy is refused.
  proxy_->DetachLoop();
  proxy_.reset();
  if (TlsGetValue(CurrentLoopTlsSlot()) == this) TlsSetValue(CurrentLoopTlsSlot(), nullptr);
}

MessageLoop* MessageLoop::Current() { return static_cast<MessageLoop*>(TlsGetValue(CurrentLoopTlsSlot())); }

void MessageLoop::PostTask(const StdClosure& task) { Post(task, false, 0, true); }

void MessageLoop::PostDelayedTask(const StdClosure& task, TimeDelta delay) { Post(task, true, delay, true); }

void MessageLoop::PostNonNestableTask(const StdClosure& task) { Post(task, false, 0, false); }

void MessageLoop::PostNonNestableDelayedTask(const StdClosure& task, TimeDelta delay) {
  Post(task, true, delay, false);
}

void MessageLoop::Post(const StdClosure& task, bool delayed, TimeDelta delay, bool nestable) {
  QueuedTask queued;
  // 0 marks an immediate task; a delayed post with delay 0 still gets the present time, which
  // sends it through the heap.
  queued.run_time = delayed ? MonotonicMicros() + delay : 0;
  queued.nestable = nestable;
  queued.task = task;
  AddToIncomingQueue(std::move(queued));
}

void MessageLoop::AddToIncomingQueue(QueuedTask task) {
  CriticalSectionGuard guard(incoming_lock_);
  bool was_empty = incoming_queue_.empty();
  incoming_queue_.push_back(std::move(task));
  if (!was_empty) return;  // the pump has been woken already
  // Once the lock is released the loop's thread may run the task and destroy the loop; the copy
  // keeps the pump alive for the wake-up.
  std::shared_ptr<MessagePump> pump = pump_;
  guard.Unlock();
  pump->ScheduleWork();
}

void MessageLoop::ReloadWorkQueue() {
  // Swapping the whole queue takes the lock once per batch and leaves the incoming queue empty, so
  // the next post wakes the pump again.
  if (!work_queue_.empty()) return;
  CriticalSectionGuard guard(incoming_lock_);
  if (!incoming_queue_.empty()) work_queue_.swap(incoming_queue_);
}

void MessageLoop::Run() {
  if (!run_state_) {
    AutoRunState state(this);
    Run();
    return;
  }
  WinMessagePump::Dispatcher* dispatcher = run_state_->dispatcher;
  // Only a UI loop's pump is cast to WinMessagePump; on other kinds a dispatcher is ignored.
  if (!dispatcher || kind_ != LoopKind::Ui)
    pump_->Run(this);
  else
    static_cast<WinMessagePump*>(pump_.get())->RunWithDispatcher(this, dispatcher);
}

void MessageLoop::MarkQuitReceived() {
  if (run_state_) run_state_->quit_received = true;
}

bool MessageLoop::DoWork() {
  if (!nestable_tasks_allowed_) return false;
  for (;;) {
    ReloadWorkQueue();
    if (work_queue_.empty()) return false;
    do {
      QueuedTask task = std::move(work_queue_.front());
      work_queue_.pop_front();
      if (task.run_time != 0) {
        if (PushDelayedTask(std::move(task))) pump_->ScheduleDelayedWork(delayed_heap_.front().run_time);
      } else if (task.nestable || RunDepth() == 1) {
        RunTask(task);
        // One task per call, so the pump can look at delayed work between tasks.
        return true;
      } else {
        deferred_queue_.push_back(std::move(task));
      }
    } while (!work_queue_.empty());
  }
}

bool MessageLoop::PushDelayedTask(QueuedTask task) {
  int32_t sequence = next_sequence_;
  // Unsigned arithmetic lets the number wrap from 2147483647 to -2147483648 instead of
  // overflowing.
  next_sequence_ = static_cast<int32_t>(static_cast<uint32_t>(sequence) + 1);
  task.sequence = sequence;
  delayed_heap_.push_back(std::move(task));
  std::push_heap(delayed_heap_.begin(), delayed_heap_.end(), RunsAfter);
  return delayed_heap_.front().sequence == sequence;
}

bool MessageLoop::DoDelayedWork(int64_t* next_run_time) {
  if (!nestable_tasks_allowed_ || delayed_heap_.empty()) {
    recent_time_ = 0;
    *next_run_time = 0;
    return false;
  }
  int64_t due = delayed_heap_.front().run_time;
  // Read the clock only when the cached reading cannot prove the top due.
  if (recent_time_ < due) {
    // With a cached 500, a task due at 400 runs without a reading; one due at 600 needs one, and
    // if that gives 550 the pump is told 600.
    recent_time_ = MonotonicMicros();
    if (recent_time_ < due) {
      *next_run_time = due;
      return false;
    }
  }
  std::pop_heap(delayed_heap_.begin(), delayed_heap_.end(), RunsAfter);
  QueuedTask task = std::move(delayed_heap_.back());
  delayed_heap_.pop_back();
  if (!delayed_heap_.empty()) *next_run_time = delayed_heap_.front().run_time;
  if (task.nestable || RunDepth() == 1) {
    RunTask(task);
    return true;
  }
  deferred_queue_.push_back(std::move(task));
  return false;
}

bool MessageLoop::DoIdleWork() {
  // At depth 1 each call runs one deferred task before a quit is honoured: with two waiting, the
  // third call acts on it. A nested run leaves them for the outer one.
  if (RunDepth() != 1 || deferred_queue_.empty()) {
    if (run_state_ && run_state_->quit_received) pump_->Quit();
    return false;
  }
  QueuedTask task = std::move(deferred_queue_.front());
  deferred_queue_.pop_front();
  RunTask(task);
  return true;
}

void MessageLoop::RunTask(QueuedTask& task) {
  // No other task of this loop runs while this one does, even inside a modal loop it enters.
  nestable_tasks_allowed_ = false;
  task_observers_.ForEach([&](TaskObserver* observer) { observer->BeforeTask(task); });
  if (task.task) task.task();
  task_observers_.ForEach([&](TaskObserver* observer) { observer->AfterTask(task); });
  nestable_tasks_allowed_ = true;
}

bool MessageLoop::DeletePendingTasks() {
  while (!work_queue_.empty()) {
    QueuedTask task = std::move(work_queue_.front());
    work_queue_.pop_front();
    // Moved to the heap so that delayed tasks not yet sorted in count in the result.
    if (task.run_time != 0) PushDelayedTask(std::move(task));
  }
  while (!deferred_queue_.empty()) deferred_queue_.pop_front();
  bool had_delayed_tasks = !delayed_heap_.empty();
  while (!delayed_heap_.empty()) {
    std::pop_heap(delayed_heap_.begin(), delayed_heap_.end(), RunsAfter);
    delayed_heap_.pop_back();
  }
  return had_delayed_tasks;
}

UIMessageLoop::UIMessageLoop() : MessageLoop(LoopKind::Ui, std::make_shared<WinUIMessagePump>()) {}

// The cast holds because the constructor gave the loop this type of pump.
WinUIMessagePump* UIMessageLoop::ui_pump() const { return static_cast<WinUIMessagePump*>(pump().get()); }

IOMessageLoop::IOMessageLoop() : MessageLoop(LoopKind::Io, std::make_shared<WinIOMessagePump>()) {}

WinIOMessagePump* IOMessageLoop::io_pump() const { return static_cast<WinIOMessagePump*>(pump().get()); }

}  // namespace nbase

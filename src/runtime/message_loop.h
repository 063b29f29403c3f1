#pragma once

#include <windows.h>

#include <deque>
#include <memory>
#include <vector>

#include "runtime/closure.h"
#include "runtime/lock.h"
#include "runtime/message_pump.h"
#include "runtime/monotonic_clock.h"
#include "runtime/observer_list.h"
#include "runtime/queued_task.h"
#include "runtime/win_message_pump.h"

namespace nbase {

class MessageLoopProxy;
class WinUIMessagePump;
class WinIOMessagePump;

// Which pump a loop runs on. Custom: a loop made by a MessageLoopFactory (framework threads).
enum class LoopKind : int { Default = 0, Ui = 1, Io = 2, Custom = 3 };

// The process-wide thread-local-storage index whose value is the calling thread's loop.
DWORD CurrentLoopTlsSlot();

// The task queue and scheduler of one thread: immediate tasks, delayed tasks ordered by (due
// time, sequence), and non-nestable tasks put aside while a nested run is active. Built,
// run and destroyed on its own thread; other threads post through its proxy.
class MessageLoop : public MessagePump::Delegate {
 public:
  // One per active run, kept by the caller of the run (see AutoRunState).
  struct RunState {
    int depth = 1;
    bool quit_received = false;
    WinMessagePump::Dispatcher* dispatcher = nullptr;
  };

  // Pushes a run state for the loop's next Run and restores the previous one when it goes.
  class AutoRunState {
   public:
    explicit AutoRunState(MessageLoop* loop, WinMessagePump::Dispatcher* dispatcher = nullptr);
    ~AutoRunState();
    AutoRunState(const AutoRunState&) = delete;
    AutoRunState& operator=(const AutoRunState&) = delete;

   private:
    MessageLoop* loop_;
    RunState state_;
    RunState* previous_;
  };

  class TaskObserver {
   public:
    virtual ~TaskObserver() = default;
    virtual void BeforeTask(const QueuedTask& task) = 0;
    virtual void AfterTask(const QueuedTask& task) = 0;
  };

  class DestructionObserver {
   public:
    virtual ~DestructionObserver() = default;
    virtual void OnLoopDestroying() = 0;
  };

  // A loop on the default (event-driven) pump.
  MessageLoop();
  ~MessageLoop() override;
  MessageLoop(const MessageLoop&) = delete;
  MessageLoop& operator=(const MessageLoop&) = delete;

  // The calling thread's loop, or null.
  static MessageLoop* Current();

  // Posting. Thread-safe, but other threads normally post through proxy() so that a post
  // racing with the loop's end is refused instead of touching a freed loop.
  void PostTask(const StdClosure& task);
  // Goes through the delayed heap even with delay 0.
  void PostDelayedTask(const StdClosure& task, TimeDelta delay);
  void PostNonNestableTask(const StdClosure& task);
  void PostNonNestableDelayedTask(const StdClosure& task, TimeDelta delay);
  // The entry of every post; wakes the pump when the incoming queue was empty.
  virtual void AddToIncomingQueue(QueuedTask task);

  // Runs the pump for the current run state (push one with AutoRunState first).
  void Run();
  // The current run ends at its next idle point, after the tasks already due.
  void MarkQuitReceived();

  // Called by the pump only, on the loop's thread.
  bool DoWork() override;
  bool DoDelayedWork(int64_t* next_run_time) override;
  bool DoIdleWork() override;

  LoopKind kind() const { return kind_; }
  const std::shared_ptr<MessageLoopProxy>& proxy() const { return proxy_; }
  const std::shared_ptr<MessagePump>& pump() const { return pump_; }
  const RunState* run_state() const { return run_state_; }

  void AddTaskObserver(TaskObserver* observer) { task_observers_.AddObserver(observer); }
  void RemoveTaskObserver(TaskObserver* observer) { task_observers_.RemoveObserver(observer); }
  void AddDestructionObserver(DestructionObserver* observer) { destruction_observers_.AddObserver(observer); }
  void RemoveDestructionObserver(DestructionObserver* observer) { destruction_observers_.RemoveObserver(observer); }

 protected:
  MessageLoop(LoopKind kind, std::shared_ptr<MessagePump> pump);

 private:
  void Post(const StdClosure& task, bool delayed, TimeDelta delay, bool nestable);
  int RunDepth() const { return run_state_ ? run_state_->depth : 1; }
  void ReloadWorkQueue();
  void RunTask(QueuedTask& task);
  // Gives the task the next sequence number; whether it became the earliest.
  bool PushDelayedTask(QueuedTask task);
  // Destroys the queued tasks without running them; whether delayed tasks were among them.
  bool DeletePendingTasks();

  LoopKind kind_;
  RunState* run_state_ = nullptr;
  std::shared_ptr<MessagePump> pump_;
  bool nestable_tasks_allowed_ = true;
  CriticalSection incoming_lock_;
  std::deque<QueuedTask> incoming_queue_;
  std::deque<QueuedTask> work_queue_;
  std::deque<QueuedTask> deferred_queue_;
  std::vector<QueuedTask> delayed_heap_;  // ordered with RunsAfter
  int32_t next_sequence_ = 0;
  int64_t recent_time_ = 0;  // cached MonotonicMicros; 0 = none yet
  ObserverList<TaskObserver> task_observers_;
  ObserverList<DestructionObserver> destruction_observers_;
  std::shared_ptr<MessageLoopProxy> proxy_;
};

// The UI thread's loop: Windows messages and tasks (WinUIMessagePump).
class UIMessageLoop : public MessageLoop {
 public:
  UIMessageLoop();
  WinUIMessagePump* ui_pump() const;
};

// A loop on an I/O completion port (WinIOMessagePump).
class IOMessageLoop : public MessageLoop {
 public:
  IOMessageLoop();
  WinIOMessagePump* io_pump() const;
};

}  // namespace nbase

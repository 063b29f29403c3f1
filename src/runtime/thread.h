#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/lock.h"
#include "runtime/message_loop.h"
#include "runtime/owned_handle.h"
#include "runtime/weak_callback.h"
#include "runtime/win_message_pump.h"

namespace nbase {

// 0 or less leaves the priority unchanged; any other positive value is below normal.
using ThreadPriority = int32_t;
constexpr ThreadPriority kThreadPriorityDefault = 0;
constexpr ThreadPriority kThreadPriorityLow = 1;          // THREAD_PRIORITY_LOWEST
constexpr ThreadPriority kThreadPriorityBelowNormal = 2;  // THREAD_PRIORITY_BELOW_NORMAL
constexpr ThreadPriority kThreadPriorityHigh = 3;         // THREAD_PRIORITY_HIGHEST
constexpr ThreadPriority kThreadPriorityRealtime = 4;     // THREAD_PRIORITY_TIME_CRITICAL

// The native priority a ThreadPriority sets; nothing to set for 0 or less.
int NativeThreadPriority(ThreadPriority priority);

// One native thread running Run().
class Thread {
 public:
  Thread() = default;
  // Waits for the thread to end (no time-out).
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts the native thread; false when it cannot be created.
  bool Start();

  void set_priority(ThreadPriority priority) { priority_ = priority; }
  ThreadPriority priority() const { return priority_; }
  DWORD thread_id() const { return thread_id_; }
  HANDLE handle() const { return handle_; }

 protected:
  // The thread body; does nothing in the base.
  virtual void Run() {}
  // Waits for the native thread without time-out (TerminateThread when the wait fails), then
  // closes its handle.
  void Join();
  // Waits at most timeoutMs; true (and the handle closed) when the thread has ended, false when
  // it still runs (the handle is kept for a later wait).
  bool JoinWithin(DWORD timeoutMs);
  void set_thread_id(DWORD id) { thread_id_ = id; }

 private:
  static unsigned __stdcall ThreadEntry(void* thread);

  std::atomic<DWORD> thread_id_{0};
  HANDLE handle_ = nullptr;
  ThreadPriority priority_ = kThreadPriorityDefault;
};

// Makes the loop of a framework thread started with LoopKind::Custom.
class MessageLoopFactory {
 public:
  virtual ~MessageLoopFactory() = default;
  virtual MessageLoop* CreateMessageLoop() = 0;
};

class FrameworkThread;

// Ties a native thread to the framework thread running on it; the registry keeps the last two.
struct ThreadLocalRecord {
  FrameworkThread* owner = nullptr;
  int32_t registration_count = 0;
  int32_t registered_id = -1;
};

// The process-wide thread-local-storage index holding the calling thread's ThreadLocalRecord.
DWORD FrameworkThreadTlsSlot();

// A thread with a message loop built on the thread itself, Init/Cleanup hooks that run there
// before and after the loop, and an orderly stop.
class FrameworkThread : public Thread, public virtual SupportWeakCallback {
 public:
  explicit FrameworkThread(const char* name);
  // Stops the thread. A derived class whose Cleanup uses its own members must Stop in its own
  // destructor, before those members go.
  ~FrameworkThread() override;

  // Starts a native thread and returns once its Init has run there (false, without starting,
  // when the thread already has a loop or cannot be created).
  bool StartWithLoop(LoopKind kind = LoopKind::Default, WinMessagePump::Dispatcher* dispatcher = nullptr);
  bool StartWithLoopFactory(std::shared_ptr<MessageLoopFactory> factory,
                            WinMessagePump::Dispatcher* dispatcher = nullptr);
  // Runs the thread on the calling native thread until its loop ends (the UI thread runs so on
  // the process's main thread).
  void RunOnCurrentThreadWithLoop(LoopKind kind, WinMessagePump::Dispatcher* dispatcher = nullptr);

  // Asks the loop to quit once the tasks already queued have run, and waits for the thread.
  // Idempotent. On the thread itself it only asks (it cannot wait for itself).
  void Stop();
  // The same, waiting at most timeoutMs: true when the thread has ended, false when it still
  // runs (a later Stop waits for it again).
  bool StopWithin(DWORD timeoutMs);

  // The body: record, loop, Init, run, Cleanup, teardown.
  void Run() override;

  bool running() const { return running_; }
  bool stopping() const { return stopping_; }
  const std::string& name() const { return name_; }
  // The thread's loop while it runs, else null.
  MessageLoop* message_loop() const;

  // The calling thread's record and framework thread, or null.
  static ThreadLocalRecord* CurrentRecord();
  static FrameworkThread* Current();

 protected:
  virtual void Init() {}
  virtual void Cleanup() {}

 private:
  bool StartWithKind(LoopKind kind, WinMessagePump::Dispatcher* dispatcher);
  void AskToQuit();
  MessageLoop* CreateLoop();
  void MarkQuit();

  std::atomic<bool> running_{false};
  std::atomic<bool> stopping_{false};
  LoopKind loop_kind_ = LoopKind::Default;
  // Guards loop_ against Stop and message_loop() on other threads while the thread builds or
  // deletes it.
  mutable CriticalSection loop_lock_;
  MessageLoop* loop_ = nullptr;
  std::shared_ptr<MessageLoopFactory> loop_factory_;
  WinMessagePump::Dispatcher* dispatcher_ = nullptr;
  OwnedHandle start_event_;
  std::string name_;
};

}  // namespace nbase

#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "runtime/closure.h"
#include "runtime/lock.h"
#include "runtime/message_loop_proxy.h"
#include "runtime/monotonic_clock.h"
#include "runtime/weak_callback.h"

namespace nbase {

class FrameworkThread;

// Small ids chosen by the application: 0 is the UI thread, 1 the worker thread.
using ThreadId = int32_t;

// Maps thread ids to the framework threads registered under them, so that any thread can post
// to another by id.
class ThreadRegistry {
 public:
  static ThreadRegistry& Instance();

  // On the registering thread (from its Init). False for a negative id, on a thread that does
  // not run a framework thread, when another thread holds the id, or when this thread is already
  // registered under another id. Registering again under its own id only counts up.
  bool RegisterCurrentThread(ThreadId id);
  // Undoes one registration; the id is freed when the count reaches 0.
  bool UnregisterCurrentThread();
  // Frees the calling thread's id whatever its count (run when a framework thread ends).
  void UnregisterCurrentThreadCompletely();

  // The proxy of the loop of the thread registered under id; empty when there is none. A proxy
  // kept after the thread has ended refuses every post.
  std::shared_ptr<MessageLoopProxy> GetLoopProxy(ThreadId id);

 private:
  ThreadRegistry() = default;
  void Erase(ThreadId id);

  CriticalSection lock_;
  std::map<ThreadId, FrameworkThread*> threads_;
};

// Posting by id. Each returns whether the task was queued; a task that is not queued is
// destroyed without running.
bool PostTaskToThread(ThreadId id, const StdClosure& task);
bool PostDelayedTaskToThread(ThreadId id, const StdClosure& task, TimeDelta delay);
bool PostNonNestableTaskToThread(ThreadId id, const StdClosure& task);
bool PostNonNestableDelayedTaskToThread(ThreadId id, const StdClosure& task, TimeDelta delay);

// Runs task on thread id after delay, then again delay after each run has returned (runs never
// overlap), count times (count -1, or any other negative, for ever). Stops silently when the
// task's owner is gone, the thread is no longer registered, or its loop ends. A count of 0 runs
// without end as well. Returns whether the first run was queued.
bool PostRepeatingTask(ThreadId id, const WeakCallback<StdClosure>& task, TimeDelta delay, int32_t count = -1);
// One run of a repeating task, on the target thread.
void RunRepeatingTaskStep(ThreadId id, const WeakCallback<StdClosure>& task, TimeDelta delay, int32_t count);

}  // namespace nbase

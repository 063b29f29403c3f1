/*
 * Lets a thread queue work on another one through a small integer id. A framework thread enters
 * itself in a locked map, while its thread-local record counts the registrations and frees the id
 * when the count returns to zero. A post fetches the target loop's proxy under the lock and uses
 * it after the lock is released. Repeating tasks are chains of delayed posts, the next one made
 * only after the current run has returned.
 */
#include "runtime/thread_registry.h"

#include "runtime/message_loop.h"
#include "runtime/thread.h"

namespace nbase {

ThreadRegistry& ThreadRegistry::Instance() {
  static ThreadRegistry registry;
  return registry;
}

bool ThreadRegistry::RegisterCurrentThread(ThreadId id) {
  if (id < 0) return false;
  ThreadLocalRecord* record = FrameworkThread::CurrentRecord();
  if (!record) return false;
  // A second id would be left behind, pointing at a dead thread, when the first is freed.
  if (record->registration_count > 0 && record->registered_id != id) return false;
  {
    CriticalSectionGuard guard(lock_);
    auto it = threads_.find(id);
    if (it == threads_.end())
      threads_[id] = record->owner;
    else if (it->second != record->owner)
      return false;
  }
  // The record changes only once the map has accepted the id, so a refused call leaves it as it
  // was. Registering twice under id 1 gives a count of 2, and the id then takes two
  // unregistrations to free.
  ++record->registration_count;
  record->registered_id = id;
  return true;
}

bool ThreadRegistry::UnregisterCurrentThread() {
  ThreadLocalRecord* record = FrameworkThread::CurrentRecord();
  if (!record || record->registration_count <= 0) return false;
  if (--record->registration_count > 0) return true;
  Erase(record->registered_id);
  record->registered_id = -1;
  return true;
}

void ThreadRegistry::UnregisterCurrentThreadCompletely() {
  ThreadLocalRecord* record = FrameworkThread::CurrentRecord();
  if (!record || record->registration_count <= 0) return;
  record->registration_count = 0;
  Erase(record->registered_id);
  record->registered_id = -1;
}

void ThreadRegistry::Erase(ThreadId id) {
  CriticalSectionGuard guard(lock_);
  threads_.erase(id);
}

std::shared_ptr<MessageLoopProxy> ThreadRegistry::GetLoopProxy(ThreadId id) {
  // Held until the return: a thread that unregisters has to wait for it in Erase, so it cannot go
  // on to delete its loop between the message_loop() and proxy() calls.
  CriticalSectionGuard guard(lock_);
  auto it = threads_.find(id);
  if (it == threads_.end()) return nullptr;
  // The loop outlives the registration: a thread unregisters before its loop is deleted.
  MessageLoop* loop = it->second->message_loop();
  if (!loop) return nullptr;
  return loop->proxy();
}

namespace {

// Looks the proxy up first, so that the registry's lock is never held while posting.
template <typename Post>
bool PostThroughProxy(ThreadId id, Post post) {
  std::shared_ptr<MessageLoopProxy> proxy = ThreadRegistry::Instance().GetLoopProxy(id);
  return proxy && post(*proxy);
}

}  // namespace

bool PostTaskToThread(ThreadId id, const StdClosure& task) {
  return PostThroughProxy(id, [&](MessageLoopProxy& proxy) { return proxy.PostTask(task); });
}

bool PostDelayedTaskToThread(ThreadId id, const StdClosure& task, TimeDelta delay) {
  return PostThroughProxy(id, [&](MessageLoopProxy& proxy) { return proxy.PostDelayedTask(task, delay); });
}

bool PostNonNestableTaskToThread(ThreadId id, const StdClosure& task) {
  return PostThroughProxy(id, [&](MessageLoopProxy& proxy) { return proxy.PostNonNestableTask(task); });
}

bool PostNonNestableDelayedTaskToThread(ThreadId id, const StdClosure& task, TimeDelta delay) {
  return PostThroughProxy(id, [&](MessageLoopProxy& proxy) { return proxy.PostNonNestableDelayedTask(task, delay); });
}

bool PostRepeatingTask(ThreadId id, const WeakCallback<StdClosure>& task, TimeDelta delay, int32_t count) {
  // The closure holds its own copy of the weak callback, so a waiting run does not keep the task's
  // owner alive.
  return PostDelayedTaskToThread(id, [id, task, delay, count] { RunRepeatingTaskStep(id, task, delay, count); },
                                 delay);
}

void RunRepeatingTaskStep(ThreadId id, const WeakCallback<StdClosure>& task, TimeDelta delay, int32_t count) {
  if (task.Expired()) return;
  task();
  // The run itself may have destroyed the owner, in which case no further step is queued.
  if (task.Expired()) return;
  // Negative counts stay as they are (for ever); counting them down would overflow.
  int32_t next = count < 0 ? count : count - 1;
  // A count of 3 is reposted as 2, then 1, and stops at 0 after three runs; a starting 0 becomes
  // -1 and goes on.
  if (next != 0) PostRepeatingTask(id, task, delay, next);
}

}  // namespace nbase

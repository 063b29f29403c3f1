#pragma once

#include <windows.h>

#include <cstddef>
#include <deque>
#include <functional>

#include "runtime/lock.h"

namespace nbase {

// A few threads for short work beside a caller that waits for it (decoding a window's images,
// bringing in a new surface's pages). Under Wine a new thread costs the thread that creates it
// milliseconds, more than such work often takes: a thread stays for the next piece of work
// until it has had none for a while (a window's set-up comes in one burst), and a thread that
// starts with more work waiting starts the next, so a caller pays for one thread at most. They
// live in the multithreaded COM apartment (image decoders use COM). Work given to them must not
// wait for other work given to them.
class SideThreads {
 public:
  // The process's one set. The first call starts its threads, ahead of the first work.
  static SideThreads& Get();

  // Threads there may be at once; 0 when none could be started.
  size_t count() const;

  // Queues `work` for the next free thread, starting one when none is free and fewer than
  // count() run; false when there is no thread to run it.
  bool Post(std::function<void()> work);

 private:
  explicit SideThreads(size_t wanted);
  SideThreads(const SideThreads&) = delete;
  SideThreads& operator=(const SideThreads&) = delete;

  static DWORD WINAPI ThreadMain(void* self);
  // Under the lock: one more thread when a thread could run and none is free for the waiting
  // work. True when the caller is to start it (outside the lock).
  bool NeedsAnotherThread();
  void StartAnotherThread();
  void Serve();

  mutable CriticalSection lock_;
  CONDITION_VARIABLE work_arrived_ = CONDITION_VARIABLE_INIT;
  std::deque<std::function<void()>> queue_;
  size_t wanted_ = 0;
  size_t running_ = 0;   // started and not yet ending, the idle ones included
  size_t idle_ = 0;      // waiting for work
  size_t starting_ = 0;  // created, not yet running
  size_t prestart_ = 0;  // started by the first thread regardless of work
};

}  // namespace nbase

/*
 * Runs queued work on up to four threads, which end when they stay idle. Post queues the work,
 * wakes an idle thread or reserves a new one, and Serve takes the work in order. One lock guards
 * the queue and the counters; threads are created and work runs outside it.
 */
#include "runtime/side_threads.h"

#include <objbase.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "runtime/owned_handle.h"

namespace nbase {

namespace {

constexpr size_t kMostSideThreads = 4;
// How long a thread waits for more work before it ends.
constexpr DWORD kIdleEndMs = 500;

}  // namespace

SideThreads& SideThreads::Get() {
  // Never destroyed: its threads may still wait on it while the process ends.
  static SideThreads* const threads = new SideThreads(
      std::min<size_t>(std::max<unsigned>(std::thread::hardware_concurrency(), 1), kMostSideThreads));
  return *threads;
}

SideThreads::SideThreads(size_t wanted) {
  wanted_ = wanted;
  // With 4 wanted, one thread starts now and 3 are left to follow, work or no work.
  prestart_ = wanted > 0 ? wanted - 1 : 0;
  if (wanted == 0) return;
  starting_ = 1;
  StartAnotherThread();
}

size_t SideThreads::count() const {
  CriticalSectionGuard guard(lock_);
  return wanted_;
}

bool SideThreads::NeedsAnotherThread() {
  // The limit counts reserved threads too. Once the prestart is used up, 2 queued pieces with 1
  // idle and 1 starting thread need no other; 3 pieces do.
  if (running_ + starting_ >= wanted_) return false;
  if (prestart_ > 0) {
    --prestart_;
  } else if (queue_.size() <= idle_ + starting_) {
    return false;
  }
  ++starting_;
  return true;
}

void SideThreads::StartAnotherThread() {
  OwnedHandle thread(CreateThread(nullptr, 0, &SideThreads::ThreadMain, this, 0, nullptr));
  if (thread.valid()) return;
  CriticalSectionGuard guard(lock_);
  // Gives back the reservation made before the call, or later checks would count on a thread that
  // never comes.
  --starting_;
  prestart_ = 0;
  // Without any thread, none will come: the work is refused from now on.
  if (running_ + starting_ == 0) wanted_ = 0;
}

DWORD WINAPI SideThreads::ThreadMain(void* param) {
  auto* self = static_cast<SideThreads*>(param);
  const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  self->Serve();
  if (SUCCEEDED(com)) CoUninitialize();
  return 0;
}

void SideThreads::Serve() {
  EnterCriticalSection(lock_.native());
  --starting_;
  ++running_;
  for (;;) {
    if (NeedsAnotherThread()) {
      LeaveCriticalSection(lock_.native());
      StartAnotherThread();
      EnterCriticalSection(lock_.native());
      continue;
    }
    if (queue_.empty()) {
      ++idle_;
      const BOOL woken = SleepConditionVariableCS(&work_arrived_, lock_.native(), kIdleEndMs);
      --idle_;
      // Work may arrive just as the wait times out; the thread then stays, since Post counted it
      // as idle.
      if (!woken && queue_.empty()) break;
      continue;
    }
    {
      // The inner scope destroys the work, with all it captured, before the lock is taken again.
      std::function<void()> work = std::move(queue_.front());
      queue_.pop_front();
      LeaveCriticalSection(lock_.native());
      work();
    }
    EnterCriticalSection(lock_.native());
  }
  --running_;
  LeaveCriticalSection(lock_.native());
}

bool SideThreads::Post(std::function<void()> work) {
  bool start = false;
  {
    CriticalSectionGuard guard(lock_);
    if (wanted_ == 0) return false;
    queue_.push_back(std::move(work));
    if (idle_ > 0) WakeConditionVariable(&work_arrived_);
    start = NeedsAnotherThread();
  }
  if (start) StartAnotherThread();
  return true;
}

}  // namespace nbase

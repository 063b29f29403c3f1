#pragma once

#include <windows.h>

#include <atomic>

#include "runtime/message_pump.h"
#include "runtime/owned_handle.h"

namespace nbase {

// The event-driven pump of worker threads: sleeps on an auto-reset event until a post wakes it
// or the next delayed task is due. A post from the pump's own thread (a repeating task posting
// its next run) only marks the work: the thread is awake and looks again before it sleeps, and
// setting the event would cost a system call and a needless wake-up on every tick.
class DefaultMessagePump : public MessagePump {
 public:
  DefaultMessagePump();

  void Run(Delegate* delegate) override;
  void Quit() override { quit_ = true; }
  void ScheduleWork() override;
  void ScheduleDelayedWork(const int64_t& run_time) override { delayed_work_time_ = run_time; }

 private:
  void WaitForWork();

  OwnedHandle event_;
  std::atomic<DWORD> run_thread_{0};
  bool own_thread_work_ = false;  // touched only on the running thread
  bool quit_ = false;
  int64_t delayed_work_time_ = 0;
};

}  // namespace nbase

#pragma once

#include "runtime/message_pump.h"
#include "runtime/owned_handle.h"

namespace nbase {

// The event-driven pump of worker threads: sleeps on an auto-reset event until a post wakes it
// or the next delayed task is due.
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
  bool quit_ = false;
  int64_t delayed_work_time_ = 0;
};

}  // namespace nbase

#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "runtime/message_pump.h"

namespace nbase {

// Common base of the two Windows pumps: nested run states and the delayed work time.
class WinMessagePump : public MessagePump {
 public:
  // Takes over message dispatch for a run (the browser integration has one). Returning false
  // ends the run.
  class Dispatcher {
   public:
    virtual ~Dispatcher() = default;
    virtual bool Dispatch(const MSG& message) = 0;
  };

  struct PumpRunState {
    int depth = 1;
    bool should_quit = false;
    Delegate* delegate = nullptr;
    Dispatcher* dispatcher = nullptr;
  };

  void Run(Delegate* delegate) override { RunWithDispatcher(delegate, nullptr); }
  void Quit() override;
  // A run whose messages go to the dispatcher instead of TranslateMessage/DispatchMessage.
  void RunWithDispatcher(Delegate* delegate, Dispatcher* dispatcher);

  // Milliseconds until the delayed work time, rounded up and never below 0; -1 without one.
  int64_t GetCurrentDelay() const;
  // The same from given values, so the arithmetic can be checked without a clock.
  static int64_t DelayUntil(int64_t delayed_work_time, int64_t now);

 protected:
  virtual void DoRunLoop() = 0;

  int64_t delayed_work_time_ = 0;
  // 1 while a wake-up is pending; changed only by atomic exchange.
  std::atomic<long> have_work_{0};
  PumpRunState* state_ = nullptr;
};

}  // namespace nbase

#pragma once

#include <cstdint>

namespace nbase {

// The wait-and-dispatch engine under a message loop: the loop decides which task runs, the pump
// decides when to ask and how to sleep until something happens. Used on the loop's thread only,
// except ScheduleWork, which posting threads call.
class MessagePump {
 public:
  // Implemented by the message loop. A true result means work was done and the pump asks again
  // before it sleeps.
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual bool DoWork() = 0;
    // next_run_time: in, the pump's current delayed work time; out, when to ask again
    // (0 = no delayed work), on the MonotonicMicros scale.
    virtual bool DoDelayedWork(int64_t* next_run_time) = 0;
    virtual bool DoIdleWork() = 0;
  };

  virtual ~MessagePump() = default;
  virtual void Run(Delegate* delegate) = 0;
  // Ends the innermost run.
  virtual void Quit() = 0;
  // Wakes the pump; callable from any thread.
  virtual void ScheduleWork() = 0;
  // The earliest delayed task is due at run_time (microseconds on the MonotonicMicros scale).
  virtual void ScheduleDelayedWork(const int64_t& run_time) = 0;
};

}  // namespace nbase

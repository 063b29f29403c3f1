#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/closure.h"
#include "runtime/weak_callback.h"

namespace ui {

// The pending animation timers, earliest due first, in counter ticks of whatever clock the caller
// reads. Knows nothing of windows or system timers, so it runs the same against a test clock.
class AnimationTimerQueue {
 public:
  // What the system timer should do after a poll or an add.
  struct Schedule {
    bool idle = true;       // no timer left: stop the system timer
    bool fast = false;      // next timer within a second: tick every 16 ms
    uint32_t period_ms = 0;  // otherwise: one period until the next timer (+2 ms)
  };

  // interval_ticks below 1 becomes 1, so a repeating timer is never due again in the same poll.
  void Add(std::weak_ptr<nbase::WeakFlag> owner, nbase::StdClosure callback, int64_t interval_ticks,
           int32_t repeat, int64_t now);
  // Runs every timer due at now whose owner lives; dead owners' timers are dropped unrun.
  // Repeats are rescheduled from now. Callbacks may add timers.
  Schedule Poll(int64_t now, int64_t frequency);

  bool empty() const { return heap_.empty(); }
  // When the earliest timer is due; the queue must not be empty.
  int64_t EarliestDue() const { return heap_.front().due; }
  size_t size() const { return heap_.size(); }

 private:
  struct Timer {
    nbase::StdClosure callback;
    int64_t interval = 0;
    int32_t repeat = 1;  // -1: for ever
    int64_t due = 0;
    uint64_t sequence = 0;  // equal due times run in the order they were added
    std::weak_ptr<nbase::WeakFlag> owner;
  };
  static bool RunsAfter(const Timer& a, const Timer& b);
  void Push(Timer timer);
  Timer PopEarliest();

  std::vector<Timer> heap_;
  uint64_t next_sequence_ = 0;
};

}  // namespace ui

/*
 * Keeps waiting timers in a binary heap and runs those that are due. Add turns an interval into a
 * due tick; Poll pops and runs due timers, pushes repeats back and returns how the caller should
 * schedule its next wake-up. The clock enters only through arguments, and nothing here locks, so
 * calls must not overlap across threads.
 */
#include "ui/core/animation/animation_timer_queue.h"

#include <algorithm>
#include <utility>

namespace ui {

namespace {
constexpr uint32_t kFastPeriodMs = 16;
}

// The standard heap functions keep the greatest element in front, so ranking later timers higher
// puts the earliest one there.
bool AnimationTimerQueue::RunsAfter(const Timer& a, const Timer& b) {
  if (a.due != b.due) return a.due > b.due;
  return a.sequence > b.sequence;
}

void AnimationTimerQueue::Push(Timer timer) {
  timer.sequence = next_sequence_++;
  heap_.push_back(std::move(timer));
  std::push_heap(heap_.begin(), heap_.end(), RunsAfter);
}

AnimationTimerQueue::Timer AnimationTimerQueue::PopEarliest() {
  std::pop_heap(heap_.begin(), heap_.end(), RunsAfter);
  Timer timer = std::move(heap_.back());
  heap_.pop_back();
  return timer;
}

void AnimationTimerQueue::Add(std::weak_ptr<nbase::WeakFlag> owner, nbase::StdClosure callback,
                              int64_t interval_ticks, int32_t repeat, int64_t now) {
  Timer timer;
  timer.callback = std::move(callback);
  timer.interval = std::max<int64_t>(interval_ticks, 1);
  timer.repeat = repeat;
  timer.due = now + timer.interval;
  timer.owner = std::move(owner);
  Push(std::move(timer));
}

AnimationTimerQueue::Schedule AnimationTimerQueue::Poll(int64_t now, int64_t frequency) {
  while (!heap_.empty()) {
    const int64_t remaining = heap_.front().due - now;
    if (remaining > 0) {
      Schedule schedule;
      schedule.idle = false;
      schedule.fast = remaining < frequency;
      if (!schedule.fast) {
        const int64_t ms = frequency > 0 ? remaining * 1000 / frequency : 0;
        // The division rounds down, so 2 ms are added to wake after the due tick: 25,000,000 ticks
        // at 10,000,000 per second give 2502.
        schedule.period_ms = static_cast<uint32_t>(std::min<int64_t>(ms, 0x7FFFFFF0) + 2);
      } else {
        schedule.period_ms = kFastPeriodMs;
      }
      return schedule;
    }
    // Taken out before its callback runs, because a callback that adds timers changes heap_.
    Timer timer = PopEarliest();
    if (timer.owner.expired()) continue;
    // Kept alive by the local copy: the callback may destroy its own owner.
    nbase::StdClosure callback = timer.callback;
    if (callback) callback();
    if (timer.owner.expired()) continue;
    // A count of 3 goes back as 2, then as 1, and is then dropped: three runs.
    if (timer.repeat == -1 || timer.repeat >= 2) {
      if (timer.repeat != -1) --timer.repeat;
      timer.due = now + timer.interval;
      Push(std::move(timer));
    }
  }
  return Schedule{};
}

}  // namespace ui

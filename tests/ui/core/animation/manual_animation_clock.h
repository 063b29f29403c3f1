#pragma once

#include <memory>
#include <vector>

#include "ui/core/animation/animation_clock.h"

// A clock the test moves by hand, in microsecond ticks; the repeating timers players ask for are
// kept and run by Tick. Installed for new players while it lives.
class ManualAnimationClock : public ui::AnimationClock {
 public:
  ManualAnimationClock() { ui::AnimationClock::SetCurrentForTesting(this); }
  ~ManualAnimationClock() override { ui::AnimationClock::SetCurrentForTesting(nullptr); }

  int64_t Now() override { return now_; }
  int64_t Frequency() override { return 1000000; }
  void AddRepeatingTimer(const std::weak_ptr<nbase::WeakFlag>& owner, const nbase::StdClosure& callback,
                         uint32_t interval_ms) override {
    timers_.push_back(Timer{owner, callback, interval_ms});
  }

  void AdvanceMs(double ms) { now_ += static_cast<int64_t>(ms * 1000); }
  // Runs every timer whose owner lives once; the dead ones are dropped unrun.
  void Tick() {
    std::vector<Timer> timers;
    timers.swap(timers_);
    for (Timer& timer : timers) {
      if (timer.owner.expired()) continue;
      timer.callback();
      if (!timer.owner.expired()) timers_.push_back(timer);
    }
  }
  // Advances in steps and ticks until no timer is left (or the steps run out).
  void RunUntilIdle(double step_ms = 16, int max_steps = 100000) {
    for (int i = 0; i < max_steps && LiveTimers() > 0; ++i) {
      AdvanceMs(step_ms);
      Tick();
    }
  }
  size_t LiveTimers() const {
    size_t count = 0;
    for (const Timer& timer : timers_) count += timer.owner.expired() ? 0 : 1;
    return count;
  }
  uint32_t LastInterval() const { return timers_.empty() ? 0 : timers_.back().interval_ms; }

 private:
  struct Timer {
    std::weak_ptr<nbase::WeakFlag> owner;
    nbase::StdClosure callback;
    uint32_t interval_ms;
  };
  int64_t now_ = 1000000000;
  std::vector<Timer> timers_;
};

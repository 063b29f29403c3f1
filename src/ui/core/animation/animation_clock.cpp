/*
 * Supplies the clock that players pick up when they are made: the performance counter with the
 * timer manager's repeating timers, unless a test clock is set.
 */
#include "ui/core/animation/animation_clock.h"

#include <windows.h>

#include "ui/core/animation/animation_timer_manager.h"

namespace ui {

namespace {

class SystemAnimationClock : public AnimationClock {
 public:
  int64_t Now() override {
    LARGE_INTEGER counter = {};
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
  }
  int64_t Frequency() override {
    LARGE_INTEGER frequency = {};
    QueryPerformanceFrequency(&frequency);
    // Callers divide by this, so a reading of 0 is replaced by 1.
    return frequency.QuadPart > 0 ? frequency.QuadPart : 1;
  }
  void AddRepeatingTimer(const std::weak_ptr<nbase::WeakFlag>& owner, const nbase::StdClosure& callback,
                         uint32_t interval_ms) override {
    AnimationTimerManager::Instance().AddTimer(owner, callback, interval_ms, -1);
  }
};

// Returned by reference, so that Current reads and SetCurrentForTesting writes the same static
// pointer.
AnimationClock*& TestClock() {
  static AnimationClock* clock = nullptr;
  return clock;
}

}  // namespace

AnimationClock* AnimationClock::Current() {
  static SystemAnimationClock system_clock;
  return TestClock() ? TestClock() : &system_clock;
}

void AnimationClock::SetCurrentForTesting(AnimationClock* clock) { TestClock() = clock; }

}  // namespace ui

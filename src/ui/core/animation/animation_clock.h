#pragma once

#include <cstdint>
#include <memory>

#include "runtime/closure.h"
#include "runtime/weak_callback.h"

namespace ui {

// Where the animation players read the time and ask for their ticks: the performance counter and
// the animation timer manager, or a test's own clock that runs the ticks by hand.
class AnimationClock {
 public:
  virtual ~AnimationClock() = default;
  virtual int64_t Now() = 0;  // counter ticks
  virtual int64_t Frequency() = 0;  // ticks per second, above 0
  virtual void AddRepeatingTimer(const std::weak_ptr<nbase::WeakFlag>& owner,
                                 const nbase::StdClosure& callback, uint32_t interval_ms) = 0;

  // The clock new players take: the system one unless a test set another (null restores it).
  static AnimationClock* Current();
  static void SetCurrentForTesting(AnimationClock* clock);
};

}  // namespace ui

#pragma once

#include "runtime/closure.h"
#include "runtime/weak_callback.h"

namespace MainComponents {

// Where the poster carousel's tick comes from: a repeating task on the worker thread every two
// seconds, or a test's own timer that runs the tick by hand.
class CarouselTimer {
 public:
  // Two seconds between ticks, in microseconds (the time of a tick adds to it).
  static constexpr int64_t kPeriod = 2000000;

  virtual ~CarouselTimer() = default;
  // Runs tick on the worker thread every period, for ever, until its owner is gone.
  virtual void Start(const nbase::WeakCallback<nbase::StdClosure>& tick) = 0;

  // The timer new carousels take: the worker thread's unless a test set another (null restores
  // it).
  static CarouselTimer* Current();
  static void SetCurrentForTesting(CarouselTimer* timer);
};

}  // namespace MainComponents

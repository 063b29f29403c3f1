/*
 * Paces painting: Painted stores the earliest next paint time, and WaitMs turns it into a delay.
 */
#include "ui/core/window/frame_clock.h"

#include <algorithm>

#include "runtime/monotonic_clock.h"

namespace ui {

int64_t FrameClock::WaitMs(int64_t now_us) const { return nbase::CeilMilliseconds(next_paint_us_ - now_us); }

void FrameClock::Painted(int64_t started_us, int64_t ended_us) {
  const int64_t length = std::max<int64_t>(ended_us - started_us, 0);
  // A 4 ms paint started at 0 allows the next at 16 ms, a 10 ms one at 30 ms.
  next_paint_us_ = std::max(started_us + kFrameMicros, ended_us + kRestPerPaint * length);
}

}  // namespace ui

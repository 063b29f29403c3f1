#include "ui/core/window/frame_clock.h"

#include "runtime/monotonic_clock.h"

namespace ui {

int64_t FrameClock::WaitMs(int64_t now_us) const {
  return nbase::CeilMilliseconds(last_paint_us_ + kFrameMicros - now_us);
}

}  // namespace ui

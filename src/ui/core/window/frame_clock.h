#pragma once

#include <cstdint>

namespace ui {

// When a window may paint next: one frame interval after the start of its last paint, and no
// sooner than twice that paint's own length after its end. A paint that takes longer than a
// third of a frame (a layered window's hand-over costs 15-25 ms under Wine whatever changed)
// would otherwise follow the last one at once for as long as changes keep coming, and hold the
// UI thread for good; so painting takes at most a third of the thread, also while an animation
// plays in a window nobody touches (a poster carousel's advance every two seconds). Where paints
// are cheap the frame interval alone decides. Times are microseconds of the runtime's monotonic
// clock.
class FrameClock {
 public:
  static constexpr int64_t kFrameMicros = 16000;
  // The rest after a long paint, in lengths of that paint.
  static constexpr int64_t kRestPerPaint = 2;

  // Whole milliseconds until the next frame is due; 0 when it is due now.
  int64_t WaitMs(int64_t now_us) const;
  void Painted(int64_t started_us, int64_t ended_us);

 private:
  int64_t next_paint_us_ = INT64_MIN / 2;
};

}  // namespace ui

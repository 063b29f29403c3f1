#pragma once

#include <cstdint>

namespace ui {

// When a window may paint next: one frame interval after its last paint. Times are
// microseconds of the runtime's monotonic clock.
class FrameClock {
 public:
  static constexpr int64_t kFrameMicros = 16000;

  // Whole milliseconds until the next frame is due; 0 when it is due now.
  int64_t WaitMs(int64_t now_us) const;
  void Painted(int64_t now_us) { last_paint_us_ = now_us; }

 private:
  int64_t last_paint_us_ = INT64_MIN / 2;
};

}  // namespace ui

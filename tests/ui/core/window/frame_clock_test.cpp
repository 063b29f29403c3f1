// When a window's next frame is due: a frame after the last paint began, and after a paint
// longer than a third of a frame, a rest of twice its length after it ended.
#include "ui/core/window/frame_clock.h"

#include <gtest/gtest.h>

namespace {

struct FrameCase {
  const char* what;
  int64_t started_us;
  int64_t ended_us;
  int64_t now_us;
  int64_t wait_ms;
};

const FrameCase kCases[] = {
    {"a cheap paint: a frame after its start", 1000000, 1002000, 1002000, 14},
    {"part of a millisecond left counts as one", 1000000, 1002000, 1015500, 1},
    {"a frame gone by: due now", 1000000, 1002000, 1016000, 0},
    {"long past: due now", 1000000, 1002000, 9000000, 0},
    {"a paint of 20 ms rests 40 ms after its end", 1000000, 1020000, 1020000, 40},
    {"a paint of 5 ms: the frame decides", 1000000, 1005000, 1005000, 11},
    {"a paint of 8 ms rests 16 ms", 1000000, 1008000, 1008000, 16},
    {"a paint of 10 ms rests 20 ms", 1000000, 1010000, 1012000, 18},
    {"a clock that went back: the frame decides", 1000000, 999000, 999000, 17},
};

TEST(FrameClockTest, NextFrameDue) {
  for (const FrameCase& c : kCases) {
    ui::FrameClock clock;
    clock.Painted(c.started_us, c.ended_us);
    EXPECT_EQ(clock.WaitMs(c.now_us), c.wait_ms) << c.what;
  }
}

TEST(FrameClockTest, NeverPaintedIsDueAtOnce) {
  const ui::FrameClock clock;
  EXPECT_EQ(clock.WaitMs(0), 0);
  EXPECT_EQ(clock.WaitMs(123456789), 0);
}

}  // namespace

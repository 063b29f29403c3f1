/*
 * Checks the time arithmetic under the message loops: a 32-bit millisecond counter extended to
 * 64-bit microseconds, rounding up to milliseconds, and waits kept finite. Only the
 * MonotonicMicros test reads a real clock; the others feed fixed numbers.
 */
#include "runtime/monotonic_clock.h"

#include <gtest/gtest.h>

#include "runtime/win_message_pump.h"

namespace {

constexpr int64_t kWrap = int64_t{1} << 32;

TEST(WrappingMillisecondClock, KeepsIncreasingAcrossTheWrap) {
  nbase::WrappingMillisecondClock clock;
  EXPECT_EQ(clock.Advance(0xFFFFFFF0u), 0xFFFFFFF0LL * 1000);
  EXPECT_EQ(clock.Advance(0xFFFFFFFFu), 0xFFFFFFFFLL * 1000);
  // The reading fell from 0xFFFFFFFF to 3, which counts as one wrap: 2^32 + 3 milliseconds, times
  // 1000 for microseconds.
  EXPECT_EQ(clock.Advance(3), (kWrap + 3) * 1000);
  EXPECT_EQ(clock.Advance(3), (kWrap + 3) * 1000);  // same reading, same time
  EXPECT_EQ(clock.Advance(0xFFFFFFFEu), (kWrap + 0xFFFFFFFELL) * 1000);
  EXPECT_EQ(clock.Advance(1), (2 * kWrap + 1) * 1000);  // a second wrap
}

TEST(MonotonicMicros, MillisecondResolutionNeverBackwards) {
  int64_t first = nbase::MonotonicMicros();
  int64_t second = nbase::MonotonicMicros();
  EXPECT_GT(first, 0);
  EXPECT_GE(second, first);
  EXPECT_EQ(second % 1000, 0);
}

TEST(CeilMilliseconds, RoundsUpAndNeverBelowZero) {
  struct Case {
    int64_t micros;
    int64_t ms;
  } cases[] = {{1500, 2}, {1000, 1}, {1001, 2}, {1, 1}, {0, 0}, {-1500, 0}, {2000000, 2000}};
  for (const Case& c : cases) EXPECT_EQ(nbase::CeilMilliseconds(c.micros), c.ms) << c.micros;
}

TEST(FiniteWaitMilliseconds, StaysBelowInfinite) {
  EXPECT_EQ(nbase::FiniteWaitMilliseconds(-5), 0u);
  EXPECT_EQ(nbase::FiniteWaitMilliseconds(25), 25u);
  // INFINITE is 0xFFFFFFFF, so the cap is one below it. Plain truncation of 3 * 2^32 to 32 bits
  // would give 0 instead.
  EXPECT_EQ(nbase::FiniteWaitMilliseconds(kWrap * 3), 0xFFFFFFFEu);
}

TEST(WinMessagePump, DelayUntilTheDelayedWorkTime) {
  const int64_t now = 5000000;
  EXPECT_EQ(nbase::WinMessagePump::DelayUntil(0, now), -1);  // no delayed work
  // The 1500 microseconds left round up to 2 ms; rounding down would wake the pump before the work
  // is due.
  EXPECT_EQ(nbase::WinMessagePump::DelayUntil(now + 1500, now), 2);
  EXPECT_EQ(nbase::WinMessagePump::DelayUntil(now + 3000, now), 3);
  EXPECT_EQ(nbase::WinMessagePump::DelayUntil(now - 4000, now), 0);  // overdue: do not sleep
}

}  // namespace

#include "update/download/transfer_pacer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr int64_t kMs = 1000;

// At 1000 bytes per second a millisecond gives one byte, and the budget holds 20.5 at most.
TEST(TransferPacer, BudgetIsGivenWithTheClockAndHoldsTwentyMillisecondsWorth) {
  TransferPacer pacer;
  pacer.SetRate(1000);
  pacer.Advance(5000 * kMs);  // the first reading only starts the clock
  EXPECT_FALSE(pacer.Take(1));
  pacer.Advance(5010 * kMs);
  EXPECT_EQ(pacer.pacedMicros(), 10 * kMs);
  EXPECT_TRUE(pacer.Take(100));  // taken while the budget is above zero, which it then is not
  EXPECT_FALSE(pacer.Take(1));
  int64_t now = 5010 * kMs;
  for (int i = 0; i < 89; ++i) pacer.Advance(now += kMs);
  EXPECT_FALSE(pacer.HasBudget());  // 90 owed, 89 given
  pacer.Advance(now += kMs);
  EXPECT_FALSE(pacer.HasBudget());  // exactly paid
  pacer.Advance(now += kMs);
  EXPECT_TRUE(pacer.HasBudget());

  // Nothing taken for a while: no more than 20.5 bytes wait.
  for (int i = 0; i < 500; ++i) pacer.Advance(now += kMs);
  EXPECT_TRUE(pacer.Take(20));
  EXPECT_TRUE(pacer.HasBudget());
  EXPECT_TRUE(pacer.Take(1));
  EXPECT_FALSE(pacer.HasBudget());
}

// A stall of the process is not given at once but made up at a fortieth of the rate on top, up
// to one second of stalls; the pacer's clock then catches up with the real one.
TEST(TransferPacer, StallsAreMadeUpSlowlyUpToASecond) {
  struct Case {
    int64_t stall;
    int64_t neverMadeUp;
  };
  const Case cases[] = {{300 * kMs, 0}, {1020 * kMs, 0}, {5000 * kMs, 3980 * kMs}};
  for (const Case& c : cases) {
    TransferPacer pacer;
    pacer.SetRate(1000);
    int64_t now = 0;
    pacer.Advance(now);
    pacer.Advance(now += c.stall);
    EXPECT_EQ(pacer.pacedMicros(), 20 * kMs + 500) << "one step and its share of making up";
    // Steps of 10 ms: each gives 10.25 ms while something is owed, so the clock gains on the
    // real one by no more than 2.5%.
    int64_t paced = pacer.pacedMicros();
    for (int i = 0; i < 6000; ++i) {
      pacer.Advance(now += 10 * kMs);
      ASSERT_LE(pacer.pacedMicros() - paced, 10 * kMs + 250);
      paced = pacer.pacedMicros();
    }
    EXPECT_EQ(pacer.pacedMicros(), now - c.neverMadeUp) << c.stall;
  }
}

// With nothing to pace, the time until the next job is no stall; a limit switched on starts with
// nothing owed.
TEST(TransferPacer, RestAndALimitSwitchedOnOweNothing) {
  TransferPacer pacer;
  pacer.SetRate(1000);
  pacer.Advance(0);
  pacer.Rest();
  pacer.Advance(10000 * kMs);
  pacer.Advance(10010 * kMs);
  EXPECT_EQ(pacer.pacedMicros(), 10 * kMs);

  pacer.SetRate(0);
  pacer.SetRate(1000);
  pacer.Advance(20000 * kMs);  // starts the clock again
  pacer.Advance(20010 * kMs);
  EXPECT_EQ(pacer.pacedMicros(), 20 * kMs);
}

TEST(TransferPacer, OffTakesEverythingAndALowerRateCutsTheBudget) {
  TransferPacer pacer;
  EXPECT_FALSE(pacer.active());
  EXPECT_TRUE(pacer.Take(1 << 30));

  pacer.SetRate(1000000);
  pacer.Advance(0);
  pacer.Advance(20 * kMs);  // 20000 bytes
  pacer.SetRate(1000);      // at most 20.5 now
  EXPECT_TRUE(pacer.Take(20));
  EXPECT_TRUE(pacer.Take(1));
  EXPECT_FALSE(pacer.HasBudget());
  pacer.SetRate(0);
  EXPECT_TRUE(pacer.Take(1 << 20));
}

TEST(TransferPacer, PiecesAreAHundredthOfASecondWithinLibcurlsBounds) {
  struct Case {
    int64_t rate;
    long piece;
  };
  const Case cases[] = {{0, 500000}, {15 * 1024, 1024}, {256 * 1024, 2621}, {100000000, 500000}};
  for (const Case& c : cases) EXPECT_EQ(TransferPacer::PieceBytes(c.rate, 500000), c.piece) << c.rate;
}

}  // namespace

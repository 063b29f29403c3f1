#include "update/download/transfer_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "update/download/byte_window.h"

namespace {

constexpr int64_t kMs = 1000;
constexpr int64_t kSecond = 1000 * kMs;

// Readings at 0 and 10 ms with a piece asked for at the first and one byte taken at the second:
// data flows from then on.
void StartFlowing(TransferPacer& pacer) {
  pacer.Advance(0);
  pacer.Take(1);
  pacer.Advance(10 * kMs);
  ASSERT_TRUE(pacer.Take(1));
}

// At 1000 bytes per second a millisecond gives one byte, and the budget holds 53.125 at most.
TEST(TransferPacer, BudgetIsGivenWithTheClockAndHoldsFiftyMillisecondsWorth) {
  TransferPacer pacer;
  pacer.SetRate(1000);
  pacer.Advance(5000 * kMs);
  EXPECT_FALSE(pacer.Take(1));  // the first piece asked for starts the clock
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

  // Nothing taken for a while: no more than 53.125 bytes wait.
  for (int i = 0; i < 500; ++i) pacer.Advance(now += kMs);
  EXPECT_TRUE(pacer.Take(53));
  EXPECT_TRUE(pacer.HasBudget());
  EXPECT_TRUE(pacer.Take(1));
  EXPECT_FALSE(pacer.HasBudget());
}

// A gap between readings longer than a step is not given at once but made up at a sixteenth of
// the rate on top, up to one second of stalls; the pacer's clock then catches up with the real
// one.
TEST(TransferPacer, StallsAreMadeUpSlowlyUpToASecond) {
  struct Case {
    int64_t stall;
    int64_t neverMadeUp;
  };
  const Case cases[] = {{300 * kMs, 0}, {1050 * kMs, 0}, {5000 * kMs, 3950 * kMs}};
  for (const Case& c : cases) {
    TransferPacer pacer;
    pacer.SetRate(1000);
    StartFlowing(pacer);
    int64_t now = 10 * kMs;
    pacer.Advance(now += c.stall);
    EXPECT_EQ(pacer.pacedMicros(), 10 * kMs + 50 * kMs + 3125) << "one step and its share of making up";
    // Steps of 16 ms: each gives 17 ms while something is owed.
    int64_t paced = pacer.pacedMicros();
    for (int i = 0; i < 6000; ++i) {
      pacer.Advance(now += 16 * kMs);
      ASSERT_LE(pacer.pacedMicros() - paced, 17 * kMs);
      paced = pacer.pacedMicros();
    }
    EXPECT_EQ(pacer.owedMicros(), 0);
    EXPECT_EQ(pacer.pacedMicros(), now - c.neverMadeUp) << c.stall;
  }
}

// The clock runs from the first piece asked for: readings before it (the connections opening),
// after a rest (no transfer at all) or after the limit is switched on give nothing and owe
// nothing; a gap before the first piece is taken, or with the budget full (nothing taken), owes
// nothing either.
TEST(TransferPacer, OnlyTheTimeTransfersWantDataCounts) {
  TransferPacer pacer;
  pacer.SetRate(1000);
  pacer.Advance(0);
  pacer.Advance(300 * kMs);
  EXPECT_EQ(pacer.pacedMicros(), 0);
  EXPECT_FALSE(pacer.HasBudget());
  EXPECT_FALSE(pacer.Take(1));
  pacer.Advance(310 * kMs);
  EXPECT_EQ(pacer.pacedMicros(), 10 * kMs);
  pacer.Advance(410 * kMs);  // the wait for the first piece is no stall
  EXPECT_EQ(pacer.owedMicros(), 0);

  EXPECT_TRUE(pacer.Take(1));
  pacer.Advance(420 * kMs);  // the budget is full again: nothing is wanted
  pacer.Advance(720 * kMs);
  EXPECT_EQ(pacer.owedMicros(), 0);
  EXPECT_TRUE(pacer.Take(53));
  pacer.Advance(1020 * kMs);  // a stall while budget was wanted
  EXPECT_EQ(pacer.owedMicros(), 250 * kMs - 50 * kMs / 16);

  pacer.Rest();
  EXPECT_EQ(pacer.owedMicros(), 0);
  EXPECT_FALSE(pacer.HasBudget());
  const int64_t paced = pacer.pacedMicros();
  pacer.Advance(10000 * kMs);
  EXPECT_EQ(pacer.pacedMicros(), paced);
  EXPECT_FALSE(pacer.Take(1));
  pacer.Advance(10010 * kMs);
  EXPECT_EQ(pacer.pacedMicros(), paced + 10 * kMs);

  // A piece asked for right after a rest, before any reading: the rest is not given either.
  pacer.Rest();
  EXPECT_FALSE(pacer.Take(1));
  pacer.Advance(15000 * kMs);
  pacer.Advance(15010 * kMs);
  EXPECT_EQ(pacer.pacedMicros(), paced + 20 * kMs);
  EXPECT_EQ(pacer.owedMicros(), 0);

  pacer.SetRate(0);
  pacer.SetRate(1000);
  pacer.Advance(20000 * kMs);
  EXPECT_EQ(pacer.pacedMicros(), paced + 20 * kMs);
  EXPECT_FALSE(pacer.Take(1));
  pacer.Advance(20010 * kMs);
  EXPECT_EQ(pacer.pacedMicros(), paced + 30 * kMs);
  EXPECT_EQ(pacer.owedMicros(), 0);
}

TEST(TransferPacer, OffTakesEverythingAndALowerRateCutsTheBudget) {
  TransferPacer pacer;
  EXPECT_FALSE(pacer.active());
  EXPECT_TRUE(pacer.Take(1 << 30));

  pacer.SetRate(1000000);
  pacer.Advance(0);
  pacer.Take(1);
  pacer.Advance(50 * kMs);  // 50000 bytes
  pacer.SetRate(1000);      // at most 53.125 now
  EXPECT_TRUE(pacer.Take(53));
  EXPECT_TRUE(pacer.Take(1));
  EXPECT_FALSE(pacer.HasBudget());
  pacer.SetRate(0);
  EXPECT_TRUE(pacer.Take(1 << 20));
}

// Over any second no more than 1.08 times the limit is taken, whatever the budget holds; a piece
// larger than the second's room waits for the window to empty, and then goes.
TEST(TransferPacer, TheLastSecondHoldsAtMostItsShareOfTheLimit) {
  TransferPacer pacer;
  pacer.SetRate(100000);  // 108000 bytes a second at most
  StartFlowing(pacer);
  // A full budget and a second of stalls owed: over the next second the budget would give
  // about 111600 bytes.
  int64_t now = 1110 * kMs;
  pacer.Advance(now);
  int64_t taken = 0;
  for (int i = 0; i < 100; ++i) {
    pacer.Advance(now += 10 * kMs);
    while (pacer.Take(1000)) taken += 1000;
  }
  EXPECT_EQ(taken, 108000);
  EXPECT_GT(pacer.owedMicros(), 0);

  TransferPacer small;
  small.SetRate(1000);
  small.Advance(0);
  small.Take(1);
  small.Advance(50 * kMs);
  EXPECT_TRUE(small.Take(1024));  // an empty window takes a piece of any size
  for (now = 60 * kMs; now <= 1050 * kMs; now += 10 * kMs) {
    small.Advance(now);
    EXPECT_FALSE(small.Take(100)) << now;  // first the budget, then the second's room holds it
  }
  small.Advance(now);  // 1060 ms: the piece's slot has left the second
  EXPECT_TRUE(small.Take(100));
}

// The window counts each byte for a second after the slot of its reading, a little more than a
// second, never less; a reading far ahead or behind starts it afresh.
TEST(ByteWindow, CountsTheBytesOfTheLastSecondBySlot) {
  ByteWindow window;
  window.Add(5);  // before any reading: nothing
  EXPECT_EQ(window.total(), 0);
  window.MoveTo(1005 * kMs);
  window.Add(10);
  window.MoveTo(1500 * kMs);
  window.Add(20);
  window.MoveTo(2009 * kMs);  // the slot of 1.005 s is the one 2.009 s's second began in
  EXPECT_EQ(window.total(), 30);
  window.MoveTo(2010 * kMs);
  EXPECT_EQ(window.total(), 20);
  window.MoveTo(2510 * kMs);
  EXPECT_EQ(window.total(), 0);
  window.Add(7);
  window.MoveTo(100 * kMs);
  EXPECT_EQ(window.total(), 0);
  window.Add(3);
  window.MoveTo(60000 * kMs);
  EXPECT_EQ(window.total(), 0);
}

// Drives a pacer as the pump does: at each reading of the clock, pieces are taken while they
// may be, from a link that always has data. Returns the bytes taken at each reading.
struct Taken {
  int64_t at;
  int64_t paced;  // the pacer's clock at the reading
  int64_t bytes;
};

std::vector<Taken> DriveGreedily(TransferPacer& pacer, const std::vector<int64_t>& readings, size_t piece) {
  std::vector<Taken> taken;
  for (int64_t at : readings) {
    pacer.Advance(at);
    int64_t bytes = 0;
    while (pacer.Take(piece)) bytes += static_cast<int64_t>(piece);
    taken.push_back({at, pacer.pacedMicros(), bytes});
  }
  return taken;
}

// Readings every `every` for `span`, with no reading in the gaps [start, start + length).
struct Gap {
  int64_t start;
  int64_t length;
};

std::vector<int64_t> Readings(int64_t every, int64_t span, const std::vector<Gap>& gaps) {
  std::vector<int64_t> readings;
  for (int64_t at = 0; at <= span; at += every) {
    bool inGap = false;
    for (const Gap& gap : gaps) inGap = inGap || (at >= gap.start && at < gap.start + gap.length);
    if (!inGap) readings.push_back(at);
  }
  return readings;
}

// Every second that ends at a reading after the first second, on one of the two clocks: the
// bytes taken at the readings within it, and the longest gap between readings that reaches into
// it (by the wall clock).
struct Second {
  int64_t end;
  int64_t bytes;
  int64_t longestGap;
};

std::vector<Second> Seconds(const std::vector<Taken>& taken, int64_t Taken::*clock) {
  std::vector<Second> seconds;
  size_t begin = 0;
  int64_t bytes = 0;
  for (size_t end = 0; end < taken.size(); ++end) {
    bytes += taken[end].bytes;
    while (taken[begin].*clock <= taken[end].*clock - kSecond) bytes -= taken[begin++].bytes;
    if (taken[end].*clock < 2 * kSecond) continue;
    int64_t longestGap = 0;
    for (size_t i = std::max<size_t>(begin, 1); i <= end; ++i) {
      longestGap = std::max(longestGap, taken[i].at - taken[i - 1].at);
    }
    seconds.push_back({taken[end].*clock, bytes, longestGap});
  }
  return seconds;
}

// The pacer's two rules, with the clock a pump on a loaded machine sees. After the first second,
// every second ending at a reading holds at most 1.08 times the limit, and at least 0.9 times it
// unless the process was held up (a gap longer than a step) within it; by the pacer's own clock,
// on which a stall shows only as it is made up, every second holds at least 0.9 times it. From
// the first reading to the last the rate is the limit within 2%, the stalls made up.
TEST(TransferPacer, HoldsEverySecondAndTheWholeTransferToTheLimit) {
  struct Case {
    const char* what;
    int64_t every;
    std::vector<Gap> gaps;
  };
  const int64_t span = 20 * kSecond;
  std::vector<Gap> busy;  // a 40 ms hold-up every 100 ms: none a stall
  for (int64_t at = 1 * kSecond; at < span; at += 100 * kMs) busy.push_back({at, 40 * kMs});
  std::vector<Gap> stalls;  // 120 ms every 1.5 s: 5% of the time lost beyond the step
  for (int64_t at = 1 * kSecond; at < 15 * kSecond; at += 1500 * kMs) stalls.push_back({at, 120 * kMs});
  const Case cases[] = {
      {"a quiet worker", 2 * kMs, {}},
      {"a slow worker", 30 * kMs, {}},
      {"short hold-ups", 2 * kMs, busy},
      {"a stall of 300 ms", 2 * kMs, {{3 * kSecond, 300 * kMs}}},
      {"a stall of 900 ms", 4 * kMs, {{2 * kSecond, 900 * kMs}}},
      {"repeated stalls", 2 * kMs, stalls},
  };
  const int64_t rate = 1000000;
  const size_t piece = static_cast<size_t>(TransferPacer::PieceBytes(rate, 1 << 20));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TransferPacer pacer;
    pacer.SetRate(rate);
    const std::vector<Taken> taken = DriveGreedily(pacer, Readings(c.every, span, c.gaps), piece);

    int64_t total = 0;
    for (const Taken& t : taken) total += t.bytes;
    const double expected = static_cast<double>(rate) * taken.back().at / kSecond;
    EXPECT_NEAR(static_cast<double>(total), expected, expected * 0.02);

    for (const Second& second : Seconds(taken, &Taken::at)) {
      ASSERT_LE(second.bytes, rate * TransferPacer::kWindowShare / 1000) << "second to " << second.end;
      if (second.longestGap <= TransferPacer::kMaxStepMicros) {
        ASSERT_GE(second.bytes, rate * 9 / 10) << "second to " << second.end;
      }
    }
    for (const Second& second : Seconds(taken, &Taken::paced)) {
      ASSERT_GE(second.bytes, rate * 9 / 10) << "paced second to " << second.end;
    }
  }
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

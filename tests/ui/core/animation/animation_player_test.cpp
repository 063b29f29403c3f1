/*
 * Checks the animation player against a clock moved by hand: its eased curve, durations derived
 * from speed factors, reversing, completion and the release of its timer. A test sets up the
 * player, starts it, advances the clock to an exact millisecond and calls Tick, which delivers
 * values to the callback. The clock is created before the player in each test, so it is there when
 * the timer starts and still exists when the player is destroyed. LiveTimers shows whether a
 * finished, stopped or destroyed player left a timer behind.
 */
#include "ui/core/animation/animation_player.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ui/core/animation/manual_animation_clock.h"

namespace {

using ui::AnimationPlayer;

// The 250 ms fade of the controls: speeds up for 30 % of the time, slows down for 70 %.
void MakeFade(AnimationPlayer& player, int start, int end, std::vector<int>* values) {
  player.SetStartValue(start);
  player.SetEndValue(end);
  player.SetTotalMillSeconds(250);
  // The two ratios share out the 250 ms: 75 ms to speed up and 175 ms to slow down.
  player.SetSpeedUpRatio(0.3);
  player.SetSpeedDownRatio(0.7);
  // The callback keeps only the pointer, so the vector must exist as long as the player delivers
  // values.
  player.SetCallback([values](int value) { values->push_back(value); });
}

TEST(AnimationCurve, TheFadeFollowsTheEasedPhases) {
  // at_ms counts from the start of the run; forward is the value on the way from 0 to 255.
  struct Point {
    double at_ms;
    int forward;
  };
  // d = k1 t^2 up to 75 ms (k1 = 255 / (0.3 * 250^2)), then slowing to a stop at 250 ms.
  const Point points[] = {{16, 3}, {50, 34}, {75, 76}, {100, 123}, {125, 163}, {150, 196}, {200, 240}, {249, 254}, {250, 255}};
  for (bool backward : {false, true}) {
    ManualAnimationClock clock;
    AnimationPlayer player;
    std::vector<int> values;
    MakeFade(player, backward ? 255 : 0, backward ? 0 : 255, &values);
    player.Start();
    // That is less than 1 ms per step, and the interval is 1.
    EXPECT_EQ(player.GetTimerInterval(), 1);  // 250 ms over 255 steps
    double now = 0;
    for (const Point& p : points) {
      // The points are absolute times but the clock takes steps, so the time already passed is
      // subtracted.
      clock.AdvanceMs(p.at_ms - now);
      now = p.at_ms;
      clock.Tick();
      ASSERT_FALSE(values.empty());
      // The distance is cut to a whole number before it is taken from the start: at 75 ms it is
      // 76.5, giving 76 forward and 255 - 76 = 179 backward.
      EXPECT_EQ(values.back(), backward ? 255 - p.forward : p.forward) << p.at_ms << " ms backward " << backward;
    }
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(clock.LiveTimers(), 0u);  // finished: the timer stopped
  }
}

TEST(AnimationCurve, TheEndValueIsHandedOverExactlyOnce) {
  ManualAnimationClock clock;
  AnimationPlayer player;
  std::vector<int> values;
  int completions = 0;
  MakeFade(player, 0, 255, &values);
  player.SetCompleteCallback([&completions] { ++completions; });
  player.Start();
  clock.AdvanceMs(400);  // a late tick passes the end
  clock.Tick();
  // This tick comes after the end and must add neither a value nor a completion.
  clock.Tick();
  EXPECT_EQ(values.back(), 255);
  EXPECT_EQ(std::count(values.begin(), values.end(), 255), 1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(player.GetLastValue(), 255);
}

TEST(AnimationCurve, StartEqualToEndCompletesAtOnceWithoutValues) {
  ManualAnimationClock clock;
  AnimationPlayer player;
  std::vector<int> values;
  int completions = 0;
  MakeFade(player, 40, 40, &values);
  player.SetCompleteCallback([&completions] { ++completions; });
  player.Start();
  // The completion has already run when Start returns, with no tick needed.
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(clock.LiveTimers(), 0u);
}

TEST(AnimationCurve, ReverseOfAPlayerThatNeverRanPlaysTheWholeWayBack) {
  ManualAnimationClock clock;
  AnimationPlayer player;
  std::vector<int> values;
  MakeFade(player, 0, 255, &values);
  player.SetFirstRun(true);
  player.Reverse();
  EXPECT_TRUE(player.IsReversed());
  // Reversing swaps the two ends, so the run goes from 255 to 0 and takes the full 250 ms.
  EXPECT_EQ(player.GetStartValue(), 255);
  clock.AdvanceMs(75);
  clock.Tick();
  EXPECT_EQ(values.back(), 255 - 76);
  clock.RunUntilIdle();
  EXPECT_EQ(values.back(), 0);
}

TEST(AnimationCurve, ALeaveHalfWayTurnsBackFromTheValueReached) {
  ManualAnimationClock clock;
  AnimationPlayer player;
  std::vector<int> values;
  MakeFade(player, 0, 255, &values);
  player.SetFirstRun(true);
  player.Continue();
  clock.AdvanceMs(100);
  clock.Tick();
  EXPECT_EQ(values.back(), 123);
  player.Reverse();
  // 100 of 250 ms had passed, so the way back starts with 150 ms behind it and 100 ms to go.
  EXPECT_DOUBLE_EQ(player.GetElapsedMillSeconds(), 150);  // mirrored
  // Reverse delivers this value itself, before the next tick: 255 - 196 = 59.
  EXPECT_EQ(values.back(), 255 - 196);                   // the mirrored curve at 150 ms
  // One millisecond short of the remaining 100, so the player must still be running.
  clock.AdvanceMs(99);
  clock.Tick();
  EXPECT_TRUE(player.IsPlaying());
  clock.AdvanceMs(1);
  clock.Tick();
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(values.back(), 0);
  // Forward again from the start of the way back.
  player.Continue();
  EXPECT_FALSE(player.IsReversed());
  EXPECT_EQ(player.GetStartValue(), 0);
}

// No total is set for these, so the player works it out from the distance, the ratios and the one
// factor that is not 0.
struct DerivedCase {
  double speed_up_ratio;
  double speed_down_ratio;
  double speed_up_factor;
  double speed_down_factor;
  int distance;
  int expected_total;
};

TEST(AnimationCurve, DurationsDerivedFromTheFactors) {
  // With a speed-up factor the distance is factor * up ratio * T^2: 100 = 0.006 * 0.3 * T^2 gives
  // T = 235.7, cut to 235. By the same formula the last row would take about 58 million ms, so the
  // cap of 1000000 applies.
  const DerivedCase cases[] = {
      {0.3, 0.7, 0.006, 0, 100, 235},     // the slides
      {0.0, 0.5, 0, -0.012, 120, 115},    // a scroll by one line
      {0.3, 0.7, 0.00084, 0, 400, 1259},  // a width fade
      {0.3, 0.7, 1e-12, 0, 1000, 1000000},  // capped and refitted
  };
  for (const DerivedCase& c : cases) {
    ManualAnimationClock clock;
    AnimationPlayer player;
    player.SetStartValue(0);
    player.SetEndValue(c.distance);
    player.SetSpeedUpRatio(c.speed_up_ratio);
    player.SetSpeedDownRatio(c.speed_down_ratio);
    player.SetSpeedUpFactor(c.speed_up_factor);
    player.SetSpeedDownFactor(c.speed_down_factor);
    // No value on these curves is -1, so a callback that never ran fails the lower bound below.
    int last = -1;
    player.SetCallback([&last](int value) { last = value; });
    player.Start();
    EXPECT_EQ(player.GetTotalMillSeconds(), c.expected_total) << c.distance;
    clock.AdvanceMs(c.expected_total - 1);
    clock.Tick();
    // The total was cut to whole milliseconds, yet the curve must neither arrive early nor miss
    // the end.
    EXPECT_LT(last, c.distance);
    EXPECT_GT(last, c.distance * 9 / 10);  // the curve reaches the end at the total, not before
    clock.AdvanceMs(1);
    clock.Tick();
    EXPECT_EQ(last, c.distance);
  }
}

TEST(AnimationCurve, CurvesThatCannotBeFittedEndAtOnceInsteadOfDividingByZero) {
  struct Degenerate {
    int total;
    double speed_up_ratio;
    double speed_down_ratio;
  };
  // A total of -1 asks for a derived duration, and with no factor set there is nothing to derive
  // it from.
  const Degenerate cases[] = {
      {0, 0.3, 0.7},   // no time at all
      {-1, 0.3, 0.7},  // a derived duration without a factor
      {-1, 0, 0},      // a linear run without a speed
      {0, 0, 0},
  };
  for (const Degenerate& c : cases) {
    ManualAnimationClock clock;
    AnimationPlayer player;
    player.SetStartValue(10);
    player.SetEndValue(90);
    player.SetTotalMillSeconds(c.total);
    player.SetSpeedUpRatio(c.speed_up_ratio);
    player.SetSpeedDownRatio(c.speed_down_ratio);
    std::vector<int> values;
    player.SetCallback([&values](int value) { values.push_back(value); });
    player.Start();
    // Start hands over the end value alone and finishes without a tick; 10 and the values between
    // are skipped.
    EXPECT_EQ(values, std::vector<int>{90});
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(clock.LiveTimers(), 0u);
  }
}

TEST(AnimationCurve, APlayerWithoutAValueCallbackStillEnds) {
  ManualAnimationClock clock;
  AnimationPlayer player;
  player.SetStartValue(0);
  player.SetEndValue(50);
  player.SetTotalMillSeconds(100);
  int completions = 0;
  player.SetCompleteCallback([&completions] { ++completions; });
  player.Start();
  clock.RunUntilIdle(16, 50);
  // The end is reached by time, so completion and timer release do not depend on anyone receiving
  // values.
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(clock.LiveTimers(), 0u);
}

TEST(AnimationCurve, ACompletionThatStartsThePlayerAgainKeepsItsNewTimer) {
  ManualAnimationClock clock;
  AnimationPlayer player;
  std::vector<int> values;
  MakeFade(player, 0, 255, &values);
  int rounds = 0;
  player.SetCompleteCallback([&] {
    // Starts a new run from inside the completion of the old one, once only. If the player dropped
    // its timer after this call, it would drop the new one and the second round would never end.
    if (++rounds < 2) player.Start();
  });
  player.Start();
  clock.RunUntilIdle(16, 100);
  EXPECT_EQ(rounds, 2);
  // One end value for each of the two runs.
  EXPECT_EQ(std::count(values.begin(), values.end(), 255), 2);
}

TEST(AnimationCurve, StopAndDestructionCancelThePendingTicks) {
  ManualAnimationClock clock;
  std::vector<int> values;
  {
    AnimationPlayer player;
    MakeFade(player, 0, 255, &values);
    player.Start();
    EXPECT_EQ(clock.LiveTimers(), 1u);
    player.Stop();
    EXPECT_EQ(clock.LiveTimers(), 0u);
    EXPECT_FALSE(player.HasPendingTimer());
    // Gives the player a live timer again, so that its destructor has one to cancel at the end of
    // the block.
    player.Continue();
    EXPECT_EQ(clock.LiveTimers(), 1u);
  }
  // Counted after the player is gone; a tick that still reached its callback would make the vector
  // grow.
  const size_t seen = values.size();
  clock.AdvanceMs(100);
  clock.Tick();
  EXPECT_EQ(values.size(), seen);
}

}  // namespace

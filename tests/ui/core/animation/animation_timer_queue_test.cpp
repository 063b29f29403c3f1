/*
 * Checks which callbacks an animation timer queue runs, how often and in what order, and the
 * period it then asks of the system timer. Time is just the number passed to Add and Poll, so no
 * test waits. Each timer hangs on its owner's weak flag, and the owner's death is what takes an
 * endless timer out of the queue.
 */
#include "ui/core/animation/animation_timer_queue.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using ui::AnimationTimerQueue;

constexpr int64_t kFrequency = 1000;  // one tick per millisecond

struct Owner : nbase::SupportWeakCallback {};

TEST(AnimationTimerQueue, RepeatCountsAndDeadOwners) {
  AnimationTimerQueue queue;
  auto once_owner = std::make_unique<Owner>();
  auto ever_owner = std::make_unique<Owner>();
  int once = 0, three = 0, ever = 0;
  queue.Add(once_owner->GetOrCreateWeakFlag(), [&once] { ++once; }, 10, 1, 0);
  queue.Add(once_owner->GetOrCreateWeakFlag(), [&three] { ++three; }, 10, 3, 0);
  queue.Add(ever_owner->GetOrCreateWeakFlag(), [&ever] { ++ever; }, 10, -1, 0);
  // The ten polls at 10, 20 and so on to 100 each land exactly on a due time, so the endless timer
  // runs ten times while the others stop at one and three.
  for (int64_t now = 10; now <= 100; now += 10) queue.Poll(now, kFrequency);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(three, 3);
  EXPECT_EQ(ever, 10);
  ever_owner.reset();  // the only way to stop a timer that runs for ever
  queue.Poll(110, kFrequency);
  EXPECT_EQ(ever, 10);
  EXPECT_TRUE(queue.empty());
}

TEST(AnimationTimerQueue, TimersDueTogetherRunInTheSamePollInTheirOrder) {
  AnimationTimerQueue queue;
  Owner owner;
  std::vector<std::string> ran;
  queue.Add(owner.GetOrCreateWeakFlag(), [&ran] { ran.push_back("a"); }, 5, 1, 0);
  queue.Add(owner.GetOrCreateWeakFlag(), [&ran] { ran.push_back("b"); }, 5, 1, 0);
  queue.Add(owner.GetOrCreateWeakFlag(), [&ran] { ran.push_back("late"); }, 6, 1, 0);
  queue.Poll(5, kFrequency);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
}

TEST(AnimationTimerQueue, ACallbackMayAddTimersAndDestroyItsOwner) {
  AnimationTimerQueue queue;
  auto owner = std::make_unique<Owner>();
  int added_runs = 0;
  int self_runs = 0;
  // The lambda adds to the queue while Poll is running it and passes that poll's time, 5, as the
  // start, so the new timer is due at 5 + 1 = 6.
  queue.Add(owner->GetOrCreateWeakFlag(), [&] {
    queue.Add(owner->GetOrCreateWeakFlag(), [&added_runs] { ++added_runs; }, 0, 1, 5);
  }, 5, 1, 0);
  queue.Poll(5, kFrequency);
  EXPECT_EQ(added_runs, 0);  // a zero interval is one tick: never due in the poll that adds it
  queue.Poll(6, kFrequency);
  EXPECT_EQ(added_runs, 1);

  // With an endless timer, the owner's death inside the run at 7 is what must prevent a run at 8.
  queue.Add(owner->GetOrCreateWeakFlag(), [&] {
    ++self_runs;
    owner.reset();
  }, 1, -1, 6);
  queue.Poll(7, kFrequency);
  queue.Poll(8, kFrequency);
  EXPECT_EQ(self_runs, 1);
  EXPECT_TRUE(queue.empty());
}

TEST(AnimationTimerQueue, LateTimersAreRescheduledFromThePollWithoutCatchingUp) {
  AnimationTimerQueue queue;
  Owner owner;
  int runs = 0;
  queue.Add(owner.GetOrCreateWeakFlag(), [&runs] { ++runs; }, 10, -1, 0);
  queue.Poll(95, kFrequency);  // nine periods late
  EXPECT_EQ(runs, 1);
  // The run at 95 sets the next one to 95 + 10 = 105, not to 100, so 104 is still too early.
  queue.Poll(104, kFrequency);
  EXPECT_EQ(runs, 1);
  queue.Poll(105, kFrequency);
  EXPECT_EQ(runs, 2);
}

struct ScheduleCase {
  int64_t interval;
  int64_t now;
  bool idle;
  bool fast;
  uint32_t period_ms;
};

TEST(AnimationTimerQueue, TheSystemTimerTicksFastOnlyWithinASecondOfTheNextTimer) {
  // The periods follow from the time left: 5000 - 3999 = 1001 ms is over a second and gives 1003,
  // two more than is left, while 5000 - 4001 = 999 ms gives 16 ms steps.
  const ScheduleCase cases[] = {
      {5000, 0, false, false, 5002},  // 5 s away: one long period
      {5000, 4001, false, true, 16},  // 999 ms away: 16 ms steps
      {5000, 3999, false, false, 1003},
      {5000, 5000, true, false, 0},   // ran once: nothing left
  };
  for (const ScheduleCase& c : cases) {
    AnimationTimerQueue queue;
    Owner owner;
    queue.Add(owner.GetOrCreateWeakFlag(), [] {}, c.interval, 1, 0);
    const AnimationTimerQueue::Schedule schedule = queue.Poll(c.now, kFrequency);
    EXPECT_EQ(schedule.idle, c.idle) << c.now;
    EXPECT_EQ(schedule.fast, c.fast) << c.now;
    EXPECT_EQ(schedule.period_ms, c.period_ms) << c.now;
  }
}

}  // namespace

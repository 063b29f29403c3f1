#include "ui/core/animation/animation_timer_manager.h"

#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ui/core/animation/animation_player.h"
#include "ui/core/control/control.h"

namespace {

using ui::AnimationTimerManager;

// Generous: the tests must pass on a loaded machine.
constexpr DWORD kWaitMs = 30000;

// Runs this thread's messages until done() holds, waking on each message; false at the deadline.
bool PumpUntil(const std::function<bool()>& done) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > kWaitMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

bool ManagerIdle() {
  AnimationTimerManager& manager = AnimationTimerManager::Instance();
  return manager.PendingCount() == 0 && manager.TimerId() == 0;
}

struct Owner : nbase::SupportWeakCallback {};

TEST(AnimationTimerManager, TheTickRunsOnTheUiThreadEvery16MsAndStopsWhenDone) {
  AnimationTimerManager& manager = AnimationTimerManager::Instance();
  Owner owner;
  std::vector<DWORD> threads;
  manager.AddTimer(owner.GetOrCreateWeakFlag(), [&threads] { threads.push_back(GetCurrentThreadId()); }, 16, 3);
  EXPECT_TRUE(manager.IsFastMode());
  EXPECT_EQ(manager.PeriodMs(), 16u);
  EXPECT_NE(manager.TimerId(), 0u);
  ASSERT_TRUE(PumpUntil([&threads] { return threads.size() == 3; }));
  for (DWORD thread : threads) EXPECT_EQ(thread, GetCurrentThreadId());
  ASSERT_TRUE(PumpUntil(ManagerIdle));
  EXPECT_EQ(threads.size(), 3u);
}

TEST(AnimationTimerManager, AFinishedAnimationStopsItsTimer) {
  ui::AnimationPlayer player;
  player.SetStartValue(0);
  player.SetEndValue(100);
  player.SetTotalMillSeconds(100);
  std::vector<int> values;
  player.SetCallback([&values](int value) { values.push_back(value); });
  player.Start();
  ASSERT_TRUE(PumpUntil([&player] { return !player.IsPlaying(); }));
  // A loaded machine may deliver a single late tick; the values only ever rise to the end.
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(values.back(), 100);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  ASSERT_TRUE(PumpUntil(ManagerIdle));
}

TEST(AnimationTimerManager, AControlDestroyedMidAnimationIsNeverCalledAgain) {
  struct Counted : ui::Control {
    int* count = nullptr;
    void Invalidate() override {
      ++*count;
      ui::Control::Invalidate();
    }
  };
  int invalidations = 0;
  auto* control = new Counted();
  control->count = &invalidations;
  control->SetAttribute(L"fadealpha", L"true");
  control->SetFadeVisible(true);
  ASSERT_TRUE(PumpUntil([control] { return control->GetAlpha() > 0; }));
  ASSERT_LT(control->GetAlpha(), 255);
  delete control;
  const int seen = invalidations;
  ASSERT_TRUE(PumpUntil(ManagerIdle));  // the dead control's timer was dropped, not run
  EXPECT_EQ(invalidations, seen);
}

TEST(AnimationTimerManager, ATimerFarAwaySlowsTheSystemTimerDown) {
  AnimationTimerManager& manager = AnimationTimerManager::Instance();
  Owner owner;
  int runs = 0;
  manager.AddTimer(owner.GetOrCreateWeakFlag(), [&runs] { ++runs; }, 1500, 1);
  EXPECT_TRUE(manager.IsFastMode());
  manager.Poll();
  // More than a second away: one period until it is due instead of 16 ms steps.
  EXPECT_FALSE(manager.IsFastMode());
  EXPECT_GT(manager.PeriodMs(), 1000u);
  EXPECT_LE(manager.PeriodMs(), 1502u);
  ASSERT_TRUE(PumpUntil([&runs] { return runs == 1; }));
  ASSERT_TRUE(PumpUntil(ManagerIdle));
}

TEST(AnimationTimerManager, ABusyUiThreadFindsOneWakeUpWaitingAndTicksOnAfterIt) {
  AnimationTimerManager& manager = AnimationTimerManager::Instance();
  nbase::WeakCallbackFlag owner;
  int runs = 0;
  manager.AddTimer(owner.GetOrCreateWeakFlag(), [&runs] { ++runs; }, 16, -1);
  // A frame far slower than the period: the timer thread keeps firing meanwhile.
  ASSERT_NE(MsgWaitForMultipleObjects(0, nullptr, FALSE, kWaitMs, QS_POSTMESSAGE), WAIT_TIMEOUT);
  Sleep(100);
  MSG message;
  std::vector<MSG> wake_ups;
  while (PeekMessageW(&message, manager.MessageWindow(), ui::kAnimationTimerMessage, ui::kAnimationTimerMessage,
                      PM_REMOVE)) {
    wake_ups.push_back(message);
  }
  ASSERT_EQ(wake_ups.size(), 1u);
  DispatchMessageW(&wake_ups.front());
  EXPECT_EQ(runs, 1);
  ASSERT_TRUE(PumpUntil([&runs] { return runs >= 3; }));
  owner.Revoke();
  ASSERT_TRUE(PumpUntil(ManagerIdle));
}

TEST(AnimationTimerManager, AWakeUpTakenOffTheQueueUndeliveredIsReplaced) {
  AnimationTimerManager& manager = AnimationTimerManager::Instance();
  nbase::WeakCallbackFlag owner;
  int runs = 0;
  manager.AddTimer(owner.GetOrCreateWeakFlag(), [&runs] { ++runs; }, 16, -1);
  ASSERT_NE(MsgWaitForMultipleObjects(0, nullptr, FALSE, kWaitMs, QS_POSTMESSAGE), WAIT_TIMEOUT);
  MSG message;
  while (PeekMessageW(&message, manager.MessageWindow(), ui::kAnimationTimerMessage, ui::kAnimationTimerMessage,
                      PM_REMOVE)) {
  }
  ASSERT_TRUE(PumpUntil([&runs] { return runs >= 2; }));
  owner.Revoke();
  ASSERT_TRUE(PumpUntil(ManagerIdle));
}

TEST(AnimationTimerManager, ATimerOfADeadOwnerIsDroppedUnrun) {
  AnimationTimerManager& manager = AnimationTimerManager::Instance();
  auto owner = std::make_unique<Owner>();
  int runs = 0;
  manager.AddTimer(owner->GetOrCreateWeakFlag(), [&runs] { ++runs; }, 50, -1);
  owner.reset();
  ASSERT_TRUE(PumpUntil(ManagerIdle));
  EXPECT_EQ(runs, 0);
}

TEST(AnimationTimerManager, ATimerAddedAfterTheMessageWindowDiedStillRuns) {
  AnimationTimerManager& manager = AnimationTimerManager::Instance();
  // As when the UI thread that made the window has ended and a new one adds the next timer.
  ASSERT_TRUE(DestroyWindow(manager.MessageWindow()));
  Owner owner;
  int runs = 0;
  manager.AddTimer(owner.GetOrCreateWeakFlag(), [&runs] { ++runs; }, 16, 2);
  EXPECT_TRUE(IsWindow(manager.MessageWindow()));
  EXPECT_EQ(GetWindowThreadProcessId(manager.MessageWindow(), nullptr), GetCurrentThreadId());
  ASSERT_TRUE(PumpUntil([&runs] { return runs == 2; }));
  ASSERT_TRUE(PumpUntil(ManagerIdle));
}

// What waits for the next poll (a window's frame waiting for an animation's step) runs once, after
// that poll's timers, and only while its owner lives; with no timer due within a period nothing
// is said to come.
TEST(AnimationTimerManager, WhatWaitsForTheNextPollRunsOnceAfterItsTimers) {
  AnimationTimerManager& manager = AnimationTimerManager::Instance();
  ASSERT_TRUE(PumpUntil(ManagerIdle));
  EXPECT_FALSE(manager.TimerRunsAtNextPoll());
  Owner owner;
  std::vector<int> order;
  manager.AddTimer(owner.GetOrCreateWeakFlag(), [&order] { order.push_back(1); }, 1, 3);
  ASSERT_TRUE(manager.TimerRunsAtNextPoll());
  manager.AfterNextPoll(owner.GetOrCreateWeakFlag(), [&order] { order.push_back(2); });
  {
    auto dead = std::make_unique<Owner>();
    manager.AfterNextPoll(dead->GetOrCreateWeakFlag(), [&order] { order.push_back(3); });
  }
  ASSERT_TRUE(PumpUntil([&order] { return order.size() >= 2; }));
  ASSERT_TRUE(PumpUntil(ManagerIdle));
  EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 1}));

  {
    Owner distant;
    manager.AddTimer(distant.GetOrCreateWeakFlag(), [] {}, 200, 1);
    EXPECT_FALSE(manager.TimerRunsAtNextPoll()) << "a timer 200 ms away";
  }
  ASSERT_TRUE(PumpUntil(ManagerIdle));
}

// A second UI thread beside this one (which keeps its manager and pumps nothing meanwhile): its
// timers run on it, not on the thread that used the manager first; one that ends leaves no timer
// behind for a later thread.
TEST(AnimationTimerManager, EveryThreadsTimersRunOnThatThread) {
  AnimationTimerManager& mine = AnimationTimerManager::Instance();
  auto runOnAThread = [&mine](AnimationTimerManager** used, std::vector<DWORD>* ran, bool* drained) {
    std::thread thread([&] {
      AnimationTimerManager& manager = AnimationTimerManager::Instance();
      *used = &manager;
      Owner owner;
      manager.AddTimer(owner.GetOrCreateWeakFlag(), [ran] { ran->push_back(GetCurrentThreadId()); }, 16, 2);
      EXPECT_EQ(GetWindowThreadProcessId(manager.MessageWindow(), nullptr), GetCurrentThreadId());
      *drained = PumpUntil([ran] { return ran->size() == 2; }) && PumpUntil(ManagerIdle);
      for (DWORD id : *ran) EXPECT_EQ(id, GetCurrentThreadId());
    });
    thread.join();
    EXPECT_NE(*used, &mine);
  };
  AnimationTimerManager* first = nullptr;
  std::vector<DWORD> ranFirst;
  bool drainedFirst = false;
  runOnAThread(&first, &ranFirst, &drainedFirst);
  EXPECT_TRUE(drainedFirst);
  AnimationTimerManager* second = nullptr;
  std::vector<DWORD> ranSecond;
  bool drainedSecond = false;
  runOnAThread(&second, &ranSecond, &drainedSecond);
  EXPECT_TRUE(drainedSecond);
  EXPECT_EQ(mine.PendingCount(), 0u);
}

}  // namespace

#include "runtime/help_offer.h"
#include "runtime/side_threads.h"

#include <windows.h>

#include <atomic>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "runtime/owned_handle.h"
#include "runtime_test_util.h"

namespace {

using nbase::HelpOffer;
using nbase::SideThreads;
using runtime_test::Signal;

// Work on every side thread at once, each waiting for all; true when they all met (with fewer
// threads than counted they never do). Once they have, whatever was queued before has run.
bool MeetOnEveryThread() {
  const size_t count = SideThreads::Get().count();
  std::atomic<size_t> arrived{0};
  std::atomic<size_t> met{0};
  Signal all_there;
  std::vector<std::unique_ptr<Signal>> left;
  for (size_t i = 0; i < count; ++i) {
    left.push_back(std::make_unique<Signal>());
    Signal* done = left.back().get();
    if (!SideThreads::Get().Post([&arrived, &met, &all_there, count, done] {
          if (++arrived == count) all_there.Set();
          if (all_there.Wait()) ++met;
          done->Set();
        })) {
      return false;
    }
  }
  for (auto& done : left) {
    if (!done->Wait()) return false;
  }
  return met == count;
}

TEST(SideThreadsTest, WorkRunsOnAsManyThreadsAtOnceAsThereAreBesideTheCaller) {
  ASSERT_GE(SideThreads::Get().count(), 1u);
  const DWORD caller = GetCurrentThreadId();
  std::atomic<DWORD> ran_on{caller};
  Signal done;
  ASSERT_TRUE(SideThreads::Get().Post([&] {
    ran_on = GetCurrentThreadId();
    done.Set();
  }));
  ASSERT_TRUE(done.Wait());
  EXPECT_NE(ran_on.load(), caller);
  EXPECT_TRUE(MeetOnEveryThread());
}

TEST(SideThreadsTest, ThreadsWithoutWorkEndAndNewWorkStartsThemAgain) {
  // The threads of one burst of work, then their end once idle.
  const size_t count = SideThreads::Get().count();
  std::vector<DWORD> ids(count);
  std::atomic<size_t> arrived{0};
  Signal all_there;
  for (size_t i = 0; i < count; ++i) {
    ASSERT_TRUE(SideThreads::Get().Post([&, i] {
      ids[i] = GetCurrentThreadId();
      if (++arrived == count) all_there.Set();
      all_there.Wait();
    }));
  }
  ASSERT_TRUE(all_there.Wait());
  for (DWORD id : ids) {
    nbase::OwnedHandle thread(OpenThread(SYNCHRONIZE, FALSE, id));
    if (!thread.valid()) continue;  // already gone
    EXPECT_EQ(WaitForSingleObject(thread.get(), runtime_test::kWaitMs), WAIT_OBJECT_0) << "an idle thread stays";
  }
  EXPECT_TRUE(MeetOnEveryThread()) << "after the idle threads ended, new work gets its threads";
}

TEST(SideThreadsTest, HelpNotBegunWhenTheOfferClosesNeverRuns) {
  // Every side thread busy, so the help stays queued until the offer has closed.
  const size_t count = SideThreads::Get().count();
  Signal release;
  std::atomic<size_t> busy{0};
  Signal all_busy;
  for (size_t i = 0; i < count; ++i) {
    ASSERT_TRUE(SideThreads::Get().Post([&] {
      if (++busy == count) all_busy.Set();
      release.Wait();
    }));
  }
  ASSERT_TRUE(all_busy.Wait());
  std::atomic<int> helped{0};
  {
    HelpOffer offer([&helped] { ++helped; }, count);
    offer.Close();
  }
  release.Set();
  ASSERT_TRUE(MeetOnEveryThread());
  EXPECT_EQ(helped.load(), 0);
}

TEST(SideThreadsTest, CloseWaitsForHelpThatHasBegun) {
  Signal begun;
  std::atomic<bool> release{false};
  std::atomic<bool> finished{false};
  HelpOffer offer(
      [&] {
        begun.Set();
        while (!release) SwitchToThread();
        finished = true;
      },
      1);
  ASSERT_TRUE(begun.Wait());
  std::thread releaser([&release] { release = true; });
  offer.Close();
  EXPECT_TRUE(finished);
  releaser.join();
}

TEST(SideThreadsTest, OfferedWorkIsSharedBetweenOwnerAndHelpers) {
  // The owner's way of sharing: items taken from one counter by whoever comes first.
  constexpr size_t kItems = 2000;
  std::vector<std::atomic<int>> taken(kItems);
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < kItems; i = next++) ++taken[i];
  };
  HelpOffer offer(work, 8);
  work();
  offer.Close();
  for (size_t i = 0; i < kItems; ++i) EXPECT_EQ(taken[i].load(), 1) << i;
}

}  // namespace

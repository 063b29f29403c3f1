#include "runtime/thread_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "runtime/message_loop_proxy.h"
#include "runtime_test_util.h"

namespace {

using runtime_test::RunOn;
using runtime_test::Signal;
using runtime_test::TestThread;

nbase::ThreadRegistry& Registry() { return nbase::ThreadRegistry::Instance(); }

TEST(ThreadRegistry, IdIsUsableFromInitUntilCleanup) {
  TestThread thread(20);
  ASSERT_TRUE(thread.StartWithLoop());
  ASSERT_TRUE(thread.registered);
  EXPECT_EQ(Registry().GetLoopProxy(20), thread.message_loop()->proxy());

  Signal ran;
  EXPECT_TRUE(nbase::PostTaskToThread(20, [&] { ran.Set(); }));
  EXPECT_TRUE(ran.Wait());
  Signal delayed_ran;
  EXPECT_TRUE(nbase::PostDelayedTaskToThread(20, [&] { delayed_ran.Set(); }, 2000));
  EXPECT_TRUE(delayed_ran.Wait());

  thread.Stop();
  EXPECT_EQ(Registry().GetLoopProxy(20), nullptr);
  EXPECT_FALSE(nbase::PostTaskToThread(20, [] {}));
  nbase::WeakCallbackFlag owner;
  EXPECT_FALSE(nbase::PostRepeatingTask(20, owner.MakeWeakCallback([] {}), 1000, 1));
}

TEST(ThreadRegistry, RefusesTakenIdsForeignThreadsAndASecondId) {
  TestThread holder(21);
  ASSERT_TRUE(holder.StartWithLoop());
  ASSERT_TRUE(holder.registered);

  TestThread intruder(21);
  ASSERT_TRUE(intruder.StartWithLoop());
  EXPECT_FALSE(intruder.registered);
  EXPECT_EQ(Registry().GetLoopProxy(21), holder.message_loop()->proxy());  // unchanged

  bool negative = true, second_id = true, again = false;
  RunOn(intruder, [&] { negative = Registry().RegisterCurrentThread(-1); });
  // Two ids for one thread would leave one behind when the thread ends.
  RunOn(holder, [&] {
    second_id = Registry().RegisterCurrentThread(22);
    again = Registry().RegisterCurrentThread(21);  // own id again: counts up
  });
  EXPECT_FALSE(negative);
  EXPECT_FALSE(second_id);
  EXPECT_TRUE(again);
  EXPECT_EQ(Registry().GetLoopProxy(22), nullptr);

  bool first_unregister = false;
  RunOn(holder, [&] { first_unregister = Registry().UnregisterCurrentThread(); });
  EXPECT_TRUE(first_unregister);
  EXPECT_NE(Registry().GetLoopProxy(21), nullptr);  // one registration is left

  bool plain_thread_registered = true;
  std::thread plain([&] { plain_thread_registered = Registry().RegisterCurrentThread(23); });
  plain.join();
  EXPECT_FALSE(plain_thread_registered);
  EXPECT_FALSE(Registry().UnregisterCurrentThread());  // nor here: no framework thread
}

TEST(ThreadRegistry, ThreadThatEndsStillRegisteredFreesItsId) {
  {
    TestThread forgetful(-1);
    forgetful.on_init = [] { Registry().RegisterCurrentThread(24); };
    ASSERT_TRUE(forgetful.StartWithLoop());
    ASSERT_NE(Registry().GetLoopProxy(24), nullptr);
  }  // stopped and deleted without unregistering
  EXPECT_EQ(Registry().GetLoopProxy(24), nullptr);
  TestThread successor(24);
  ASSERT_TRUE(successor.StartWithLoop());
  EXPECT_TRUE(successor.registered);
}

// Thread ids 0 and 1 as the application uses them: a UI loop and a worker loop posting to
// each other by id.
TEST(ThreadRegistry, UiAndWorkerThreadsPostToEachOther) {
  TestThread ui(0, "MainThread");
  TestThread worker(1, "MiscThread");
  ASSERT_TRUE(ui.StartWithLoop(nbase::LoopKind::Ui));
  ASSERT_TRUE(worker.StartWithLoop(nbase::LoopKind::Default));
  ASSERT_TRUE(ui.registered && worker.registered);

  Signal done;
  std::vector<DWORD> hops;
  std::function<void(int)> hop = [&](int left) {
    hops.push_back(GetCurrentThreadId());
    if (left == 0) return done.Set();
    nbase::PostTaskToThread(left % 2 ? 1 : 0, [&hop, left] { hop(left - 1); });
  };
  ASSERT_TRUE(nbase::PostTaskToThread(1, [&] { hop(4); }));
  ASSERT_TRUE(done.Wait());
  EXPECT_EQ(hops, (std::vector<DWORD>{worker.thread_id(), ui.thread_id(), worker.thread_id(), ui.thread_id(),
                                      worker.thread_id()}));
}

struct Owner : nbase::SupportWeakCallback {};

class RepeatingTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(thread_.StartWithLoop());
    ASSERT_TRUE(thread_.registered);
  }

  // Posted from the last run that should happen: it is due long after a further repetition
  // would be, so once it has run, a repetition that should not happen would have shown.
  void PostCheckpoint(Signal* checkpoint) {
    nbase::PostDelayedTaskToThread(kId, [checkpoint] { checkpoint->Set(); }, 50 * kDelay);
  }

  static constexpr nbase::ThreadId kId = 25;
  static constexpr nbase::TimeDelta kDelay = 1000;
  TestThread thread_{kId};
};

TEST_F(RepeatingTaskTest, RunsCountTimes) {
  for (int count : {1, 3}) {
    Owner owner;
    int runs = 0;
    Signal checkpoint;
    ASSERT_TRUE(nbase::PostRepeatingTask(kId, owner.MakeWeakCallback([&, count] {
      if (++runs == count) PostCheckpoint(&checkpoint);
    }), kDelay, count));
    ASSERT_TRUE(checkpoint.Wait());
    RunOn(thread_, [&] { EXPECT_EQ(runs, count) << count; });
  }
}

// Count 0 repeats without end, like -1, until the owner goes.
TEST_F(RepeatingTaskTest, StopsWhenItsOwnerIsDestroyedBetweenRuns) {
  auto owner = std::make_unique<Owner>();
  int runs = 0;
  Signal checkpoint;
  ASSERT_TRUE(nbase::PostRepeatingTask(kId, owner->MakeWeakCallback([&] {
    if (++runs < 3) return;
    owner.reset();  // on the task's own thread, as owners of weak callbacks must be
    PostCheckpoint(&checkpoint);
  }), kDelay, 0));
  ASSERT_TRUE(checkpoint.Wait());
  RunOn(thread_, [&] { EXPECT_EQ(runs, 3); });
}

TEST_F(RepeatingTaskTest, SlowRunIsFollowedByTheFullDelay) {
  constexpr nbase::TimeDelta kRepeatDelay = 20000;
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  auto now_us = [&] {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart * 1000000 / frequency.QuadPart;
  };
  Owner owner;
  std::vector<int64_t> starts, ends;
  Signal checkpoint;
  ASSERT_TRUE(nbase::PostRepeatingTask(kId, owner.MakeWeakCallback([&] {
    starts.push_back(now_us());
    Sleep(30);  // stands for work that takes longer than the repeat delay
    ends.push_back(now_us());
    if (ends.size() == 3) PostCheckpoint(&checkpoint);
  }), kRepeatDelay, 3));
  ASSERT_TRUE(checkpoint.Wait());
  RunOn(thread_, [&] {
    ASSERT_EQ(starts.size(), 3u);
    // The millisecond clock behind the delay may lag by its resolution: allow half the delay.
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - ends[i - 1], kRepeatDelay / 2) << i;
  });
}

}  // namespace

/*
 * Takes FrameworkThread through its life: start with a loop, run posted work, stop, start again.
 * The hooks of TestThread run on the new thread, and the tests read what those hooks wrote only
 * after a start, a stop or a signal has put the two threads in order. Other cases cover priority,
 * the per-thread record, and loops that come from a kind, run through a dispatcher or are made by
 * a factory.
 */
#include "runtime/thread.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "runtime/message_loop_proxy.h"
#include "runtime_test_util.h"

namespace {

using runtime_test::OnDestroy;
using runtime_test::RunOn;
using runtime_test::Signal;
using runtime_test::TestThread;

TEST(FrameworkThread, StartReturnsAfterInitRanOnTheNewThread) {
  TestThread thread;
  DWORD init_thread = 0;
  nbase::MessageLoop* loop_in_init = nullptr;
  thread.on_init = [&] {
    init_thread = GetCurrentThreadId();
    // The loop is already current during Init, so code there can post to it.
    loop_in_init = nbase::MessageLoop::Current();
  };
  ASSERT_TRUE(thread.StartWithLoop());
  EXPECT_TRUE(thread.running());
  EXPECT_NE(init_thread, 0u);
  EXPECT_NE(init_thread, GetCurrentThreadId());
  EXPECT_EQ(init_thread, thread.thread_id());
  EXPECT_EQ(loop_in_init, thread.message_loop());
  EXPECT_EQ(thread.message_loop()->kind(), nbase::LoopKind::Default);

  EXPECT_FALSE(thread.StartWithLoop());  // it already has a loop
  thread.Stop();
}

TEST(FrameworkThread, StopRunsQueuedTasksDropsLaterOnesAndIsIdempotent) {
  TestThread thread;
  int cleanups = 0;
  thread.on_cleanup = [&] { ++cleanups; };
  ASSERT_TRUE(thread.StartWithLoop());
  std::shared_ptr<nbase::MessageLoopProxy> proxy = thread.message_loop()->proxy();

  std::vector<int> ran;
  bool delayed_ran = false;
  bool delayed_destroyed = false;
  proxy->PostTask([&] { ran.push_back(1); });
  proxy->PostNonNestableTask([&] { ran.push_back(2); });
  // Once token is reset below, the posted task holds the only reference, so the flag turns true
  // exactly when the task is destroyed.
  auto token = std::make_shared<OnDestroy>([&] { delayed_destroyed = true; });
  // The delay is in microseconds, so this is one minute: the task is still waiting when Stop comes
  // and has to be destroyed without running.
  proxy->PostDelayedTask([token, &delayed_ran] { delayed_ran = true; }, 60000000);
  token.reset();

  thread.Stop();
  // Stop has joined the thread, so its writes can be read here without a lock.
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_FALSE(delayed_ran);
  EXPECT_TRUE(delayed_destroyed);
  EXPECT_EQ(cleanups, 1);
  EXPECT_FALSE(thread.running());
  EXPECT_FALSE(thread.stopping());
  EXPECT_EQ(thread.message_loop(), nullptr);
  EXPECT_EQ(thread.handle(), nullptr);

  thread.Stop();
  EXPECT_EQ(cleanups, 1);
  EXPECT_FALSE(thread.running());
}

TEST(FrameworkThread, CanBeStartedAgainAfterStop) {
  TestThread thread;
  ASSERT_TRUE(thread.StartWithLoop());
  thread.Stop();
  ASSERT_TRUE(thread.StartWithLoop());
  bool ran = false;
  // RunOn returns only after the task has signalled, which is why a plain bool is enough.
  RunOn(thread, [&] { ran = true; });
  EXPECT_TRUE(ran);
}

// A thread held up in a task is given the time and no more; once the task ends, a later stop
// finds it ended (the quit asked for the first time still stands).
TEST(FrameworkThread, StopWithinGivesUpOnAThreadThatDoesNotEndInTime) {
  TestThread thread;
  int cleanups = 0;
  thread.on_cleanup = [&] { ++cleanups; };
  ASSERT_TRUE(thread.StartWithLoop());
  Signal busy, release;
  thread.message_loop()->proxy()->PostTask([&] {
    busy.Set();
    release.Wait();
  });
  // From here the loop is held inside the task, and the thread cannot end until release is set.
  ASSERT_TRUE(busy.Wait());

  // False means the thread was given up on, not let go: its handle stays open and running() stays
  // true, so a later StopWithin can wait for the same thread. Cleanup has not run either, as it
  // comes after the loop.
  EXPECT_FALSE(thread.StopWithin(50));
  EXPECT_TRUE(thread.running());
  EXPECT_NE(thread.handle(), nullptr);
  EXPECT_EQ(cleanups, 0);

  release.Set();
  EXPECT_TRUE(thread.StopWithin(INFINITE));
  EXPECT_FALSE(thread.running());
  EXPECT_EQ(thread.handle(), nullptr);
  EXPECT_EQ(cleanups, 1);
  EXPECT_TRUE(thread.StopWithin(0));  // stopped already
}

// It cannot wait for itself: it asks its loop to quit and returns; the owner's Stop joins.
TEST(FrameworkThread, StopOnItsOwnThreadDoesNotHang) {
  TestThread thread;
  ASSERT_TRUE(thread.StartWithLoop());
  Signal returned;
  thread.message_loop()->proxy()->PostTask([&] {
    thread.Stop();
    returned.Set();
  });
  // A Stop that waited for its own thread would never reach the signal, and this wait would fail
  // after kWaitMs instead of hanging the test program.
  ASSERT_TRUE(returned.Wait());
  thread.Stop();
  EXPECT_FALSE(thread.running());
  EXPECT_EQ(thread.message_loop(), nullptr);
}

TEST(FrameworkThread, PriorityIsSetBeforeTheThreadRuns) {
  struct Case {
    nbase::ThreadPriority priority;
    int native;
  } cases[] = {{0, THREAD_PRIORITY_NORMAL},
               {nbase::kThreadPriorityLow, THREAD_PRIORITY_LOWEST},
               {nbase::kThreadPriorityHigh, THREAD_PRIORITY_HIGHEST},
               {5, THREAD_PRIORITY_BELOW_NORMAL}};
  for (const Case& c : cases) {
    TestThread thread;
    thread.set_priority(c.priority);
    // No thread priority has the value -100, so a hook that did not run shows up as a mismatch.
    int in_init = -100;
    // Read in Init, the earliest point a test can look from; a priority set only after the start
    // could come too late for it.
    thread.on_init = [&] { in_init = GetThreadPriority(GetCurrentThread()); };
    ASSERT_TRUE(thread.StartWithLoop());
    EXPECT_EQ(in_init, c.native) << c.priority;
    thread.Stop();
  }
}

TEST(FrameworkThread, ThreadLocalRecordLivesWhileTheThreadRuns) {
  TestThread thread;
  nbase::ThreadLocalRecord* record = nullptr;
  ASSERT_TRUE(thread.StartWithLoop());
  RunOn(thread, [&] { record = nbase::FrameworkThread::CurrentRecord(); });
  // The record goes with the thread, so its fields are read before Stop and the pointer must not
  // be used afterwards.
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->owner, &thread);
  // TestThread was given no id here, so it did not register.
  EXPECT_EQ(record->registered_id, -1);
  EXPECT_EQ(nbase::FrameworkThread::CurrentRecord(), nullptr);  // this thread runs none
  thread.Stop();
}

// The UI kind runs a Windows message loop: a quit message ends it, and Stop then only joins.
TEST(FrameworkThread, UiLoopEndsOnQuitMessage) {
  TestThread thread;
  Signal cleaned_up;
  thread.on_cleanup = [&] { cleaned_up.Set(); };
  ASSERT_TRUE(thread.StartWithLoop(nbase::LoopKind::Ui));
  EXPECT_EQ(thread.message_loop()->kind(), nbase::LoopKind::Ui);
  // PostQuitMessage posts to the queue of the calling thread, so it has to be called from a task
  // on the UI thread.
  thread.message_loop()->proxy()->PostTask([] { PostQuitMessage(0); });
  ASSERT_TRUE(cleaned_up.Wait());
  EXPECT_FALSE(thread.StartWithLoop());  // not stopped yet: its handle is still to be waited for
  thread.Stop();
  EXPECT_FALSE(thread.running());
}

// Ends the run on WM_APP; dispatches everything else.
class QuitOnAppMessage : public nbase::WinMessagePump::Dispatcher {
 public:
  bool Dispatch(const MSG& message) override {
    if (message.message == WM_APP) return false;
    TranslateMessage(&message);
    DispatchMessageW(&message);
    return true;
  }
};

TEST(FrameworkThread, UiLoopRunsThroughItsDispatcher) {
  TestThread thread;
  Signal cleaned_up;
  thread.on_cleanup = [&] { cleaned_up.Set(); };
  QuitOnAppMessage dispatcher;
  ASSERT_TRUE(thread.StartWithLoop(nbase::LoopKind::Ui, &dispatcher));
  bool task_ran = false;
  RunOn(thread, [&] { task_ran = true; });
  EXPECT_TRUE(task_ran);
  EXPECT_FALSE(cleaned_up.IsSet());
  // Posting fails for a thread without a message queue, so this waits until the task above has
  // shown that the UI loop is running.
  PostThreadMessageW(thread.thread_id(), WM_APP, 0, 0);
  EXPECT_TRUE(cleaned_up.Wait());
  // dispatcher and cleaned_up are declared after thread and so are destroyed before it; stopping
  // here ends the thread while both still exist.
  thread.Stop();
}

// Hands out a plain loop and keeps no pointer to it, so the factory never deletes what it made.
// The count shows whether the thread asked exactly once.
struct CountingFactory : nbase::MessageLoopFactory {
  nbase::MessageLoop* CreateMessageLoop() override {
    ++made;
    return new nbase::MessageLoop();
  }
  int made = 0;
};

TEST(FrameworkThread, CustomKindTakesItsLoopFromTheFactory) {
  auto factory = std::make_shared<CountingFactory>();
  TestThread thread;
  ASSERT_TRUE(thread.StartWithLoopFactory(factory));
  EXPECT_EQ(factory->made, 1);
  bool ran = false;
  RunOn(thread, [&] { ran = true; });
  EXPECT_TRUE(ran);
  thread.Stop();
}

}  // namespace

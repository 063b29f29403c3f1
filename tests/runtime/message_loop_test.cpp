/*
 * Checks the order in which a message loop runs its tasks, what becomes of them when it is
 * destroyed, and how nested runs behave. Most tests post closures that append a tag to an Order
 * vector, run the loop on the same thread and compare the whole vector. A run is started by
 * putting an AutoRunState on the stack and then calling Run(); MarkQuitReceived ends the innermost
 * run only, while a WM_QUIT message ends the enclosing ones too. The UI tests use a fresh thread,
 * so that its message queue starts empty, and enter their inner loops from a window message.
 */
#include "runtime/message_loop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/message_loop_proxy.h"
#include "runtime_test_util.h"

namespace {

using runtime_test::OnDestroy;
using runtime_test::RunOnFreshThread;
using runtime_test::RunUntilIdle;
using runtime_test::TestWindow;
using Order = std::vector<std::string>;

nbase::StdClosure Record(Order& order, const std::string& tag) {
  return [&order, tag] { order.push_back(tag); };
}

// Queues a task with an exact run time, which PostDelayedTask cannot do because it takes a delay.
// The sequence is not set here, so equal times are told apart by the order of entry.
void AddWithRunTime(nbase::MessageLoop& loop, int64_t run_time, nbase::StdClosure task) {
  nbase::QueuedTask queued;
  queued.run_time = run_time;
  queued.task = std::move(task);
  loop.AddToIncomingQueue(std::move(queued));
}

TEST(MessageLoop, ImmediateTasksRunInPostingOrderNeverInsideEachOther) {
  nbase::MessageLoop loop;
  Order order;
  loop.PostTask([&] {
    order.push_back("first begins");
    // Goes to the end of the queue, behind "second", which was posted before the loop began to
    // run.
    loop.PostTask(Record(order, "posted by first"));
    order.push_back("first ends");
  });
  loop.PostNonNestableTask(Record(order, "second"));
  RunUntilIdle(loop);
  EXPECT_EQ(order, (Order{"first begins", "first ends", "second", "posted by first"}));
}

TEST(MessageLoop, DelayedTasksRunInTimeThenSequenceOrder) {
  nbase::MessageLoop loop;
  Order order;
  // All four times lie in the past, so every task is due when the loop starts and the order cannot
  // depend on how fast the test runs: now - 5000 comes before now - 2000, and equal times keep
  // their order of entry.
  int64_t now = nbase::MonotonicMicros();
  AddWithRunTime(loop, now - 2000, Record(order, "later, entered first"));
  AddWithRunTime(loop, now - 5000, Record(order, "earliest, entered first"));
  AddWithRunTime(loop, now - 2000, Record(order, "later, entered second"));
  AddWithRunTime(loop, now - 5000, Record(order, "earliest, entered second"));
  RunUntilIdle(loop);
  EXPECT_EQ(order, (Order{"earliest, entered first", "earliest, entered second", "later, entered first",
                          "later, entered second"}));
}

TEST(MessageLoop, DelayedTaskWaitsForItsTime) {
  nbase::MessageLoop loop;
  int64_t ran_at = 0;
  int64_t posted_at = nbase::MonotonicMicros();
  loop.PostDelayedTask([&] { ran_at = nbase::MonotonicMicros(); }, 20000);
  // Posted second with the same delay, so it falls due no earlier than the task above and the loop
  // cannot quit before ran_at is set. Delays are in microseconds: 20000 is 20 ms.
  loop.PostDelayedTask([&] { loop.MarkQuitReceived(); }, 20000);
  nbase::MessageLoop::AutoRunState run_state(&loop);
  loop.Run();
  EXPECT_GE(ran_at - posted_at, 20000);
}

TEST(MessageLoop, ZeroDelayGoesThroughTheHeapExceptThroughTheProxy) {
  {
    nbase::MessageLoop loop;
    Order order;
    loop.PostDelayedTask(Record(order, "delayed by 0"), 0);
    loop.PostTask(Record(order, "immediate"));
    RunUntilIdle(loop);
    EXPECT_EQ(order, (Order{"immediate", "delayed by 0"}));
  }
  {
    nbase::MessageLoop loop;
    Order order;
    // The proxy queues a zero delay as an immediate task, so here it keeps its place before the
    // later post; posted on the loop itself, as above, it falls behind.
    EXPECT_TRUE(loop.proxy()->PostDelayedTask(Record(order, "delayed by 0"), 0));
    loop.PostTask(Record(order, "immediate"));
    RunUntilIdle(loop);
    EXPECT_EQ(order, (Order{"delayed by 0", "immediate"}));
  }
}

struct DestructionRecorder : nbase::MessageLoop::DestructionObserver {
  explicit DestructionRecorder(const int* destroyed) : destroyed(destroyed) {}
  // Copies the count at the moment of the call, so the test can tell whether the tasks were
  // destroyed before or after it. The initial -1 stands for never notified.
  void OnLoopDestroying() override { destroyed_when_notified = *destroyed; }
  const int* destroyed;
  int destroyed_when_notified = -1;
};

TEST(MessageLoop, DestructionDestroysQueuedTasksWithoutRunningThem) {
  int ran = 0;
  int destroyed = 0;
  DestructionRecorder observer(&destroyed);
  auto loop = std::make_unique<nbase::MessageLoop>();
  loop->AddDestructionObserver(&observer);
  // Makes a closure that counts its own destruction. Copies of the closure share one token, so
  // each task adds exactly 1 to destroyed, when its last copy goes.
  auto task = [&] {
    auto token = std::make_shared<OnDestroy>([&] { ++destroyed; });
    return [token, &ran] { ++ran; };
  };
  loop->PostTask(task());
  loop->PostNonNestableTask(task());
  // 60000000 microseconds is one minute, so the task is still waiting when the loop is destroyed.
  loop->PostDelayedTask(task(), 60000000);
  // The poster below runs while loop.reset() is deleting the loop, when the unique_ptr is already
  // null, so it needs the plain pointer.
  nbase::MessageLoop* raw = loop.get();
  {
    // Its destruction posts another task, which a later pass must destroy too.
    auto poster = std::make_shared<OnDestroy>([&, raw] {
      ++destroyed;
      raw->PostDelayedTask(task(), 60000000);
    });
    // Once this block ends, the queued closure holds the only reference to poster, so destroying
    // that closure is what triggers the extra post.
    loop->PostDelayedTask([poster, &ran] { ++ran; }, 60000000);
  }
  loop.reset();
  EXPECT_EQ(ran, 0);
  // Three tasks posted directly, the poster itself and the task it posts make 5.
  EXPECT_EQ(destroyed, 5);
  EXPECT_EQ(observer.destroyed_when_notified, 5);  // told after the tasks were gone
}

TEST(QueuedTask, HeapOrderSurvivesTheSequenceCounterWrapping) {
  nbase::QueuedTask before_wrap, after_wrap, earlier;
  before_wrap.run_time = after_wrap.run_time = 5000;
  // Taken modulo 2^32, INT32_MIN is one step after INT32_MAX. A plain comparison of the two would
  // put the newer task first.
  before_wrap.sequence = INT32_MAX;
  after_wrap.sequence = INT32_MIN;  // the number after INT32_MAX
  earlier.run_time = 4000;
  earlier.sequence = 7;
  EXPECT_TRUE(nbase::RunsAfter(after_wrap, before_wrap));
  EXPECT_FALSE(nbase::RunsAfter(before_wrap, after_wrap));
  // The run time decides first: 4000 goes before 5000 whatever the sequence numbers are.
  EXPECT_TRUE(nbase::RunsAfter(before_wrap, earlier));
  EXPECT_FALSE(nbase::RunsAfter(earlier, after_wrap));
}

TEST(MessageLoop, CurrentIsTheThreadsLoopWhileItLives) {
  EXPECT_EQ(nbase::MessageLoop::Current(), nullptr);
  {
    nbase::MessageLoop loop;
    EXPECT_EQ(nbase::MessageLoop::Current(), &loop);
    EXPECT_EQ(TlsGetValue(nbase::CurrentLoopTlsSlot()), &loop);
  }
  EXPECT_EQ(nbase::MessageLoop::Current(), nullptr);
}

// A window message (not a task) starts a nested run of the UI loop, as a modal dialog would.
TEST(UIMessageLoop, NonNestableTasksWaitUntilTheNestedRunEnds) {
  RunOnFreshThread([] {
    nbase::UIMessageLoop loop;
    Order order;
    TestWindow window([&](UINT message, WPARAM, LPARAM) {
      if (message != WM_APP) return false;
      loop.PostTask(Record(order, "A"));
      loop.PostNonNestableTask(Record(order, "B"));
      loop.PostTask(Record(order, "C"));
      loop.PostNonNestableTask(Record(order, "D"));
      // Queued behind A and C, so both have run in the nested loop by the time it quits.
      loop.PostTask([&] {
        order.push_back("nested quits");
        loop.MarkQuitReceived();
      });
      {
        // The second run state on this loop raises the depth to 2, and that holds B and D back
        // until the block ends.
        nbase::MessageLoop::AutoRunState nested(&loop);
        EXPECT_EQ(loop.run_state()->depth, 2);
        loop.Run();
      }
      order.push_back("nested ended");
      // The quit above ended only the nested run, so the outer one needs its own.
      loop.PostTask([&] { loop.MarkQuitReceived(); });
      return true;
    });
    // Posted from a task, so the window message is dispatched by the outer run and the handler's
    // own run is truly nested in it.
    loop.PostTask([&] { PostMessageW(window.hwnd(), WM_APP, 0, 0); });
    nbase::MessageLoop::AutoRunState outer(&loop);
    loop.Run();
    EXPECT_EQ(order, (Order{"A", "C", "nested quits", "nested ended", "B", "D"}));
  });
}

TEST(UIMessageLoop, QuitMessageTakenByANestedRunEndsTheEnclosingRunToo) {
  RunOnFreshThread([] {
    nbase::UIMessageLoop loop;
    Order order;
    TestWindow window([&](UINT message, WPARAM, LPARAM) {
      if (message != WM_APP) return false;
      // The nested run is the one that takes this quit message. The code 7 lets the end of the
      // test recognise the same message after it has been passed on twice.
      loop.PostTask([] { PostQuitMessage(7); });
      {
        nbase::MessageLoop::AutoRunState nested(&loop);
        loop.Run();
      }
      order.push_back("nested ended");
      return true;
    });
    loop.PostTask([&] { PostMessageW(window.hwnd(), WM_APP, 0, 0); });
    {
      // In a block of its own, so that the outer run state is gone before the queue is examined.
      nbase::MessageLoop::AutoRunState outer(&loop);
      loop.Run();
    }
    order.push_back("outer ended");
    EXPECT_EQ(order, (Order{"nested ended", "outer ended"}));
    MSG quit;
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));  // passed on again
    EXPECT_EQ(quit.wParam, 7u);
  });
}

// A modal loop that is not ours (entered from a window message) still gets delayed tasks run,
// through the pump window's timer.
TEST(UIMessageLoop, DelayedTaskRunsInsideAForeignModalLoop) {
  RunOnFreshThread([] {
    nbase::UIMessageLoop loop;
    bool in_modal = false;
    bool ran_in_modal = false;
    bool modal_done = false;
    TestWindow window([&](UINT message, WPARAM, LPARAM) {
      if (message != WM_APP) return false;
      in_modal = true;
      MSG msg;
      // Stands in for a system modal loop: it knows nothing of the message loop and only
      // dispatches messages, so the delayed task can run only from within DispatchMessageW.
      while (!modal_done && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      in_modal = false;
      loop.PostTask([&] { loop.MarkQuitReceived(); });
      return true;
    });
    LARGE_INTEGER frequency, posted, ran;
    QueryPerformanceFrequency(&frequency);
    // The delayed task is posted before WM_APP, so it is already waiting when the modal loop
    // starts. It asks for 3000 microseconds, which is less than the shortest timer, and so the
    // check at the end expects about 10 ms and not 3.
    loop.PostTask([&] {
      QueryPerformanceCounter(&posted);
      loop.PostDelayedTask([&] {
        QueryPerformanceCounter(&ran);
        ran_in_modal = in_modal;
        modal_done = true;
        PostMessageW(window.hwnd(), WM_NULL, 0, 0);  // lets GetMessage return
      }, 3000);
      PostMessageW(window.hwnd(), WM_APP, 0, 0);
    });
    nbase::MessageLoop::AutoRunState run_state(&loop);
    loop.Run();
    EXPECT_TRUE(modal_done);
    EXPECT_TRUE(ran_in_modal);
    // The timer is never shorter than 10 ms; allow 1 ms for the timers' own clock resolution.
    double elapsed_ms = 1000.0 * (ran.QuadPart - posted.QuadPart) / frequency.QuadPart;
    EXPECT_GE(elapsed_ms, 9.0);
  });
}

}  // namespace

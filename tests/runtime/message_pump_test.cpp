#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/default_message_pump.h"
#include "runtime/message_loop.h"
#include "runtime/message_loop_proxy.h"
#include "runtime/monotonic_clock.h"
#include "runtime/owned_handle.h"
#include "runtime/win_io_message_pump.h"
#include "runtime/win_ui_message_pump.h"
#include "runtime_test_util.h"
#include "support/test_paths.h"

namespace {

// A delegate that does a given amount of work, hands out a given delayed time once, and asks
// the pump to quit from its idle work after a given number of idle calls.
struct ScriptedDelegate : nbase::MessagePump::Delegate {
  explicit ScriptedDelegate(nbase::MessagePump* pump) : pump(pump) {}

  bool DoWork() override {
    ++work_calls;
    if (work_left == 0) return false;
    --work_left;
    return true;
  }
  bool DoDelayedWork(int64_t* next_run_time) override {
    *next_run_time = next_delayed_time;
    next_delayed_time = 0;
    return false;
  }
  bool DoIdleWork() override {
    if (++idle_calls >= quit_on_idle_call) pump->Quit();
    if (on_idle) on_idle();
    return false;
  }

  nbase::MessagePump* pump;
  int work_left = 0;
  int64_t next_delayed_time = 0;
  int quit_on_idle_call = 1;
  int work_calls = 0;
  int idle_calls = 0;
  std::function<void()> on_idle;
};

// Nothing ever sets the pump's event here: a wait without time-out would never return.
TEST(DefaultMessagePump, QuitFromIdleWorkEndsTheRunAndTheNextRunStartsAfresh) {
  nbase::DefaultMessagePump pump;
  ScriptedDelegate first(&pump);
  pump.Run(&first);
  EXPECT_EQ(first.idle_calls, 1);

  ScriptedDelegate second(&pump);
  second.work_left = 3;
  pump.Run(&second);
  EXPECT_EQ(second.work_calls, 4);  // a stale quit flag would have ended it after one call
  EXPECT_EQ(second.idle_calls, 1);
}

TEST(DefaultMessagePump, OverdueDelayedWorkIsAskedForAgainWithoutWaiting) {
  nbase::DefaultMessagePump pump;
  ScriptedDelegate delegate(&pump);
  delegate.next_delayed_time = nbase::MonotonicMicros() - 5000;
  delegate.quit_on_idle_call = 2;
  pump.Run(&delegate);
  EXPECT_EQ(delegate.idle_calls, 2);
}

TEST(DefaultMessagePump, ScheduleWorkFromAnotherThreadWakesTheWait) {
  nbase::DefaultMessagePump pump;
  ScriptedDelegate delegate(&pump);
  delegate.quit_on_idle_call = 2;  // the first idle call leads to a wait without time-out
  runtime_test::Signal idle;
  delegate.on_idle = [&] { idle.Set(); };
  std::thread waker([&] {
    ASSERT_TRUE(idle.Wait());
    pump.ScheduleWork();  // before or during the wait: the auto-reset event holds it
  });
  pump.Run(&delegate);
  waker.join();
  EXPECT_EQ(delegate.idle_calls, 2);
}

// Work posted by the pump's own thread (from idle work here) is looked at before any wait; the
// event is never set, so a wait would never return.
TEST(DefaultMessagePump, ScheduleWorkFromItsOwnThreadIsSeenWithoutWaiting) {
  nbase::DefaultMessagePump pump;
  ScriptedDelegate delegate(&pump);
  delegate.quit_on_idle_call = 2;
  delegate.on_idle = [&] {
    if (delegate.idle_calls == 1) pump.ScheduleWork();
  };
  pump.Run(&delegate);
  EXPECT_EQ(delegate.idle_calls, 2);
  EXPECT_EQ(delegate.work_calls, 2);
}

TEST(WinUIMessagePump, ManyWakeUpsPutOneWorkMessageInTheQueue) {
  runtime_test::RunOnFreshThread([] {
    nbase::WinUIMessagePump pump;
    ASSERT_NE(pump.window(), nullptr);
    std::thread poster([&] {
      for (int i = 0; i < 200; ++i) pump.ScheduleWork();
    });
    poster.join();
    int work_messages = 0;
    MSG message;
    while (PeekMessageW(&message, pump.window(), nbase::kPumpWorkMessage, nbase::kPumpWorkMessage, PM_REMOVE)) {
      EXPECT_EQ(message.wParam, reinterpret_cast<WPARAM>(&pump));
      ++work_messages;
    }
    EXPECT_EQ(work_messages, 1);
  });
}

// A menu's or a dialog's own loop dispatches the work message while a task is pending: the work
// runs there, and the messages behind it stay that loop's (a key the menu waits for was lost).
TEST(WinUIMessagePump, WorkRunsInAForeignLoopWithoutTakingItsMessages) {
  runtime_test::RunOnFreshThread([] {
    nbase::WinUIMessagePump pump;
    ScriptedDelegate delegate(&pump);
    delegate.work_left = 3;
    int keys_dispatched = 0;
    runtime_test::TestWindow target([&](UINT message, WPARAM, LPARAM) {
      if (message == WM_KEYDOWN) ++keys_dispatched;
      return message == WM_KEYDOWN;
    });
    constexpr UINT kLoopEnd = WM_APP + 7;
    bool key_seen_by_loop = false;
    int work_calls_in_loop = 0;
    bool looped = false;
    delegate.on_idle = [&] {
      if (looped) return;
      looped = true;
      const int work_calls_before = delegate.work_calls;
      pump.ScheduleWork();
      PostMessageW(target.hwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
      PostMessageW(target.hwnd(), kLoopEnd, 0, 0);
      MSG message;
      while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.hwnd == target.hwnd() && message.message == kLoopEnd) break;
        if (message.hwnd == target.hwnd() && message.message == WM_KEYDOWN) {
          key_seen_by_loop = true;
          continue;  // a menu handles its keys itself
        }
        DispatchMessageW(&message);
      }
      work_calls_in_loop = delegate.work_calls - work_calls_before;
    };
    pump.Run(&delegate);
    EXPECT_TRUE(key_seen_by_loop);
    EXPECT_EQ(keys_dispatched, 0);
    EXPECT_GE(work_calls_in_loop, 1);
  });
}

constexpr UINT kEnterLoop = WM_APP + 8;
constexpr UINT kEndLoop = WM_APP + 9;

// A loop of another kind, as a menu's may be: it takes the first work message out of the queue
// without handling it and dispatches every other message, until kEndLoop reaches `window` (or,
// with end_at_drop, once it has taken the work message).
bool RunLoopDroppingTheFirstWakeUp(HWND pump_window, HWND window, bool end_at_drop, runtime_test::Signal& entered) {
  entered.Set();
  bool dropped = false;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.hwnd == window && message.message == kEndLoop) break;
    if (!dropped && message.hwnd == pump_window && message.message == nbase::kPumpWorkMessage) {
      dropped = true;
      if (end_at_drop) break;
      continue;
    }
    DispatchMessageW(&message);
  }
  return dropped;
}

// The loop's own work, with a signal each time the pump has nothing left before it waits (the
// number of tasks run so far says which signal).
struct IdleSignallingLoop : nbase::MessagePump::Delegate {
  bool DoWork() override { return loop->DoWork(); }
  bool DoDelayedWork(int64_t* next_run_time) override { return loop->DoDelayedWork(next_run_time); }
  bool DoIdleWork() override {
    if (loop->DoIdleWork()) return true;
    on_idle();
    return false;
  }

  nbase::MessageLoop* loop = nullptr;
  std::function<void()> on_idle;
};

// The work message posted for another thread's task is taken by a foreign loop that does not
// handle it: the tasks posted after it, each once the one before has run, must still run; inside
// the loop when it was entered from a window message (a menu's), after it when it was entered
// from a task (whose loop runs no other task; there each later task comes once the thread has
// nothing left to do, before it waits).
class LostWakeUpTest : public testing::TestWithParam<bool> {};

TEST_P(LostWakeUpTest, EveryTaskRunsAfterAForeignLoopTookTheWorkMessageWithoutHandlingIt) {
  const bool loop_from_message = GetParam();
  constexpr int kTasks = 4;
  runtime_test::Signal ready, entered;
  runtime_test::Signal ran[kTasks];
  runtime_test::Signal idle_after[kTasks + 1];  // idle with that many tasks run
  std::shared_ptr<nbase::MessageLoopProxy> proxy;
  HWND window = nullptr;
  // Of the UI thread, read here once it has ended.
  bool in_loop = false;
  bool dropped = false;
  int ran_on_thread = 0;
  int ran_in_loop = 0;
  std::thread ui([&] {
    nbase::UIMessageLoop loop;
    const HWND pump_window = loop.ui_pump()->window();
    auto run_loop = [&](bool end_at_drop) {
      in_loop = true;
      dropped = RunLoopDroppingTheFirstWakeUp(pump_window, window, end_at_drop, entered) || dropped;
      in_loop = false;
    };
    runtime_test::TestWindow test_window([&](UINT message, WPARAM, LPARAM) {
      if (message == kEnterLoop) run_loop(false);
      return message == kEnterLoop;
    });
    window = test_window.hwnd();
    proxy = loop.proxy();
    IdleSignallingLoop delegate;
    delegate.loop = &loop;
    delegate.on_idle = [&] { idle_after[ran_on_thread].Set(); };
    ready.Set();
    if (!loop_from_message) loop.PostTask([&] { run_loop(true); });
    nbase::MessageLoop::AutoRunState run_state(&loop);
    loop.ui_pump()->Run(&delegate);
  });
  ASSERT_TRUE(ready.Wait());
  if (loop_from_message) PostMessageW(window, kEnterLoop, 0, 0);
  int ran_count = 0;
  if (entered.Wait()) {
    while (ran_count < kTasks) {
      proxy->PostTask([&, i = ran_count] {
        if (in_loop) ++ran_in_loop;
        ++ran_on_thread;
        ran[i].Set();
      });
      if (!ran[ran_count].Wait()) break;
      ++ran_count;
      if (!loop_from_message && !idle_after[ran_count].Wait()) break;
    }
  }
  PostMessageW(window, kEndLoop, 0, 0);
  proxy->PostTask([] { nbase::MessageLoop::Current()->MarkQuitReceived(); });
  // Wakes the thread to end even when its wake-up is lost.
  PostMessageW(window, WM_NULL, 0, 0);
  ui.join();
  EXPECT_TRUE(dropped);
  EXPECT_EQ(ran_count, kTasks);
  EXPECT_EQ(ran_in_loop, loop_from_message ? kTasks : 0);
}

INSTANTIATE_TEST_SUITE_P(WinUIMessagePump, LostWakeUpTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "LoopEnteredFromAWindowMessage" : "LoopEnteredFromATask");
                         });

TEST(WinUIMessagePump, PumpWindowIsMessageOnly) {
  runtime_test::RunOnFreshThread([] {
    nbase::WinUIMessagePump pump;
    wchar_t class_name[64] = {};
    GetClassNameW(pump.window(), class_name, 64);
    EXPECT_STREQ(class_name, L"QuorvelMessagePumpWindow");
    // A message-only window's parent is the system's message window, not the desktop. (Walking
    // FindWindowEx under HWND_MESSAGE instead meets the pumps of other programs in the same
    // session, and stops short when one of them closes its window meanwhile.)
    const HWND parent = GetAncestor(pump.window(), GA_PARENT);
    ASSERT_NE(parent, nullptr);
    EXPECT_NE(parent, GetDesktopWindow());
    wchar_t parent_class[64] = {};
    GetClassNameW(parent, parent_class, 64);
    EXPECT_STREQ(parent_class, L"Message");
  });
}

// Pumps of several threads share one window class; none may lose its window to another's
// unregistering.
TEST(WinUIMessagePump, PumpsMadeOnManyThreadsAtOnceAllGetAWindow) {
  std::atomic<int> without_window{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        nbase::WinUIMessagePump pump;
        if (!pump.window()) ++without_window;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(without_window, 0);
}

struct CompletionRecorder : nbase::WinIOMessagePump::IoHandler {
  void OnIoCompleted(nbase::WinIOMessagePump::IoContext* context, DWORD bytes, DWORD error) override {
    thread = GetCurrentThreadId();
    bytes_transferred = bytes;
    this->error = error;
    done.Set();
  }
  DWORD thread = 0;
  DWORD bytes_transferred = 0;
  DWORD error = 1;
  runtime_test::Signal done;
};

TEST(WinIOMessagePump, TasksAndCompletionsRunOnTheLoopsThread) {
  runtime_test::TestThread thread;
  ASSERT_TRUE(thread.StartWithLoop(nbase::LoopKind::Io));
  runtime_test::Signal delayed_ran;
  thread.message_loop()->proxy()->PostDelayedTask([&] { delayed_ran.Set(); }, 2000);
  ASSERT_TRUE(delayed_ran.Wait());

  testing_support::TempDir temp;
  std::wstring path = temp.Join(L"data");
  {
    HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(writer, "hello", 5, &written, nullptr);
    CloseHandle(writer);
  }
  nbase::OwnedHandle file(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
  ASSERT_TRUE(file.valid());
  CompletionRecorder handler;
  auto* loop = static_cast<nbase::IOMessageLoop*>(thread.message_loop());
  ASSERT_TRUE(loop->io_pump()->RegisterIoHandler(file.get(), &handler));
  nbase::WinIOMessagePump::IoContext context = {};
  context.handler = &handler;
  char buffer[16];
  BOOL done_at_once = ReadFile(file.get(), buffer, sizeof(buffer), nullptr, &context.overlapped);
  ASSERT_TRUE(done_at_once || GetLastError() == ERROR_IO_PENDING);
  ASSERT_TRUE(handler.done.Wait());
  EXPECT_EQ(handler.thread, thread.thread_id());
  EXPECT_EQ(handler.bytes_transferred, 5u);
  EXPECT_EQ(handler.error, 0u);
  thread.Stop();
}

}  // namespace

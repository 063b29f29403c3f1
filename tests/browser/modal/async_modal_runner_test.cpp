#include "browser/modal/async_modal_runner_manager.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "runtime/owned_handle.h"
#include "support/app_threads.h"
#include "support/plain_window.h"

namespace {

using qor_comp::AsyncModalRunner;
using qor_comp::AsyncModalRunnerManager;

constexpr DWORD kPatienceMs = 60000;
const wchar_t kWindowClass[] = L"ModalRunnerTestWindow";

HANDLE NewEvent() { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }

bool Signalled(HANDLE event, DWORD milliseconds = kPatienceMs) {
  return WaitForSingleObject(event, milliseconds) == WAIT_OBJECT_0;
}

// How a test dialog runs its modal loop.
enum class DialogLoop {
  kUntilReleased,     // waits for the test's release, touching no window API
  kMessages,          // after the release, a message loop that ends on WM_QUIT
  kWindow,            // a visible window whose loop ignores WM_QUIT and ends when it is closed
  kWindowToldOwner,   // the same, telling its owner on thread 0 (a sent message) as it closes
  kDeaf,              // blocks for ever, whatever is posted or sent
};

// What a test dialog did; owned by the test so that it outlives the dialog.
struct DialogTrace {
  nbase::OwnedHandle entered{NewEvent()};
  nbase::OwnedHandle release{NewEvent()};
  nbase::OwnedHandle deleted{NewEvent()};
  std::atomic<DWORD> runThread{0};
  std::atomic<DWORD> deleteThread{0};
  std::atomic<bool> loopEnded{false};
};

class TestDialog : public ModalWndBase {
 public:
  TestDialog(DialogLoop loop, DialogTrace& trace, HWND owner) : loop_(loop), trace_(trace), owner_(owner) {}
  ~TestDialog() override {
    trace_.deleteThread = GetCurrentThreadId();
    SetEvent(trace_.deleted.get());
  }

  void RunModal() override {
    trace_.runThread = GetCurrentThreadId();
    if (loop_ == DialogLoop::kWindow || loop_ == DialogLoop::kWindowToldOwner) return RunWindowLoop();
    SetEvent(trace_.entered.get());
    // A deaf dialog is never released: only a terminating stop gets past it.
    Signalled(trace_.release.get(), loop_ == DialogLoop::kDeaf ? INFINITE : kPatienceMs);
    if (loop_ == DialogLoop::kMessages) RunMessageLoop();
    trace_.loopEnded = loop_ != DialogLoop::kDeaf;
  }

 private:
  void RunMessageLoop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  }

  void RunWindowLoop() {
    HWND window = testing_support::CreatePlainWindow(kWindowClass, DefWindowProcW, WS_VISIBLE, 50);
    SetEvent(trace_.entered.get());
    MSG message;
    while (IsWindow(window)) {
      if (GetMessageW(&message, nullptr, 0, 0) <= 0) continue;  // a quit does not end this loop
      if (message.message == WM_CLOSE && loop_ == DialogLoop::kWindowToldOwner) SendMessageW(owner_, WM_NULL, 0, 0);
      DispatchMessageW(&message);
    }
    trace_.loopEnded = true;
  }

  DialogLoop loop_;
  DialogTrace& trace_;
  HWND owner_;
};

std::unique_ptr<ModalWndBase> Dialog(DialogLoop loop, DialogTrace& trace, HWND owner = nullptr) {
  return std::make_unique<TestDialog>(loop, trace, owner);
}

// The launcher's thread 0 with a manager that is made and destroyed there, as the process-wide
// one is.
class ModalRunners : public testing::Test {
 protected:
  ~ModalRunners() override { DestroyManager(); }

  bool Show(DialogLoop loop, DialogTrace& trace) {
    bool shown = false;
    threads_.RunOn(0, [&] { shown = manager_->ShowDialogOnRunner(Dialog(loop, trace, threads_.window())); });
    return shown;
  }
  void DestroyManager() {
    threads_.RunOn(0, [this] { manager_.reset(); });
  }

  AppThreads threads_;
  std::unique_ptr<AsyncModalRunnerManager> manager_{new AsyncModalRunnerManager};
};

TEST_F(ModalRunners, NoDialogStartsNothing) {
  bool shown = true;
  threads_.RunOn(0, [&] { shown = manager_->ShowDialogOnRunner(nullptr); });
  EXPECT_FALSE(shown);
  EXPECT_EQ(manager_->RunnerCount(), 0u);
}

// Two dialogs run side by side on two threads of their own; each runner is removed, and its
// dialog deleted, on thread 0 when its own dialog ends.
TEST_F(ModalRunners, EachRunnerIsRemovedOnTheUiThreadWhenItsDialogEnds) {
  DialogTrace first, second;
  ASSERT_TRUE(Show(DialogLoop::kUntilReleased, first));
  ASSERT_TRUE(Show(DialogLoop::kUntilReleased, second));
  ASSERT_TRUE(Signalled(first.entered.get()));
  ASSERT_TRUE(Signalled(second.entered.get()));
  const DWORD uiThread = threads_.NativeThreadId(0);
  EXPECT_NE(first.runThread, second.runThread);
  EXPECT_NE(first.runThread, uiThread);
  EXPECT_NE(second.runThread, uiThread);
  EXPECT_EQ(manager_->RunnerCount(), 2u);

  SetEvent(first.release.get());
  ASSERT_TRUE(Signalled(first.deleted.get()));
  EXPECT_EQ(first.deleteThread, uiThread);
  EXPECT_EQ(manager_->RunnerCount(), 1u);
  EXPECT_FALSE(Signalled(second.deleted.get(), 0));

  SetEvent(second.release.get());
  ASSERT_TRUE(Signalled(second.deleted.get()));
  EXPECT_EQ(second.deleteThread, uiThread);
  EXPECT_EQ(manager_->RunnerCount(), 0u);
}

// At exit every open dialog is told to end: a modal loop by the quit, a window that outlives the
// quit by its close, also when closing it sends to thread 0, which is the thread that waits. One
// that answers neither is terminated after a bounded wait, so the exit still ends. Each dialog is
// deleted by the stop.
TEST_F(ModalRunners, TheStopEndsEveryOpenDialogWithinABound) {
  struct Case {
    DialogLoop loop;
    bool endsByItself;
  };
  const Case cases[] = {
      {DialogLoop::kMessages, true},
      {DialogLoop::kWindow, true},
      {DialogLoop::kWindowToldOwner, true},
      {DialogLoop::kDeaf, false},
  };
  constexpr int kCases = sizeof(cases) / sizeof(cases[0]);
  DialogTrace traces[kCases];
  for (int i = 0; i < kCases; ++i) {
    ASSERT_TRUE(Show(cases[i].loop, traces[i])) << i;
    ASSERT_TRUE(Signalled(traces[i].entered.get())) << i;
  }
  SetEvent(traces[0].release.get());  // into its message loop

  DestroyManager();

  for (int i = 0; i < kCases; ++i) {
    EXPECT_TRUE(Signalled(traces[i].deleted.get(), 0)) << i;
    EXPECT_EQ(traces[i].loopEnded, cases[i].endsByItself) << i;
  }
}

// The runner's thread has its message queue before the start is reported: a quit posted while
// the dialog has not yet touched any window API is kept and ends the dialog's loop later.
TEST(AsyncModalRunner, AQuitPostedBeforeTheDialogsLoopEndsIt) {
  DialogTrace trace;
  auto runner = std::make_shared<AsyncModalRunner>(nullptr);
  runner->SetDialog(Dialog(DialogLoop::kMessages, trace));
  ASSERT_TRUE(runner->StartAndWait());
  ASSERT_TRUE(Signalled(trace.entered.get()));

  EXPECT_TRUE(runner->RequestQuit());
  SetEvent(trace.release.get());
  runner->StopBy(GetTickCount64() + kPatienceMs);
  EXPECT_TRUE(trace.loopEnded);
  runner.reset();
  EXPECT_TRUE(Signalled(trace.deleted.get(), 0));
}

}  // namespace

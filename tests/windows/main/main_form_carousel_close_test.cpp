// The carousel's tick runs on the worker thread while the window may close on the UI thread.
// Closed fifty times while a thread ticks without pause, the window must leave every heap sound;
// the run happens in a child of this program under Wine's heap checks (WINEDEBUG=warn+heap),
// which find writes into freed blocks.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "main_form_test_kit.h"
#include "support/child_process.h"
#include "support/test_paths.h"
#include "ui/controls/list/list_box.h"

namespace main_form_test {
namespace {

constexpr wchar_t kChildMark[] = L"LAUNCHER_CAROUSEL_CLOSE_CHILD";
constexpr int kCloses = 50;

bool IsChildRun() { return GetEnvironmentVariableW(kChildMark, nullptr, 0) > 0; }

// Every heap of the process passes the system's own check.
bool HeapsAreSound() {
  HANDLE heaps[256];
  const DWORD count = GetProcessHeaps(256, heaps);
  for (DWORD i = 0; i < count && i < 256; ++i) {
    if (!HeapValidate(heaps[i], 0, nullptr)) return false;
  }
  return count > 0;
}

// The child's part: the window on this thread, the tick on another.
class CarouselCloseChild : public MainFormTest {
 protected:
  bool OnTestThread() const override { return true; }
  std::wstring SkinArchive() const override {
    return testing_support::BinaryPath(L"fixtures\\content_skin\\resources.zip");
  }
  ManualCarouselTimer timer_;
};

// A thread that runs the carousel's tick without pause until it goes.
class Ticker {
 public:
  explicit Ticker(ManualCarouselTimer& timer)
      : thread_([this, &timer] {
          while (!stop_) {
            timer.Tick();
            SwitchToThread();
          }
        }) {}
  ~Ticker() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST_F(CarouselCloseChild, ClosingWhileTheTickRuns) {
  if (!IsChildRun()) GTEST_SKIP() << "runs as the child of CarouselClose.TheHeapsStaySound";
  context_.posters = {{"fixture_poster_1.png", "FAQ"}, {"fixture_poster_2.png", "FAQ"}};
  {
    Ticker ticker(timer_);
    for (int round = 0; round < kCloses; ++round) {
      // Never shown: closing a shown window waits for a window manager Xvfb does not have.
      auto* form = new MainForm(context_);
      ASSERT_NE(form->Create(nullptr, MainForm::kClassName, MainForm::kStyle, 0, true, RECT{0, 0, 0, 0}), nullptr);
      const HWND window = form->GetHWND();
      // The player's choice starts a pause, which the tick counts down while the window goes.
      auto* dots = dynamic_cast<ui::ListBox*>(form->FindControlByName(L"dot_list"));
      ASSERT_NE(dots, nullptr);
      dots->SelectItem(1, false, true);
      SendMessageW(window, WM_CLOSE, 0, 0);
      ASSERT_FALSE(IsWindow(window));
      // The closed window ended the loop; the next round starts a new one.
      MSG quit;
      while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
      }
    }
  }
  EXPECT_TRUE(HeapsAreSound());
}

TEST(CarouselClose, TheHeapsStaySound) {
  if (IsChildRun()) GTEST_SKIP();
  wchar_t program[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
  wchar_t debug[256] = {};
  const bool had_debug = GetEnvironmentVariableW(L"WINEDEBUG", debug, 256) > 0;
  SetEnvironmentVariableW(kChildMark, L"1");
  SetEnvironmentVariableW(L"WINEDEBUG", L"warn+heap");
  testing_support::ChildProcess child;
  const bool started = child.Start(std::wstring(L"\"") + program +
                                   L"\" --gtest_filter=CarouselCloseChild.ClosingWhileTheTickRuns --gtest_brief=1");
  SetEnvironmentVariableW(kChildMark, nullptr);
  SetEnvironmentVariableW(L"WINEDEBUG", had_debug ? debug : nullptr);
  ASSERT_TRUE(started);
  ASSERT_TRUE(child.WaitWhilePumping(600000));
  EXPECT_EQ(child.ExitCode(), 0u);
}

}  // namespace
}  // namespace main_form_test

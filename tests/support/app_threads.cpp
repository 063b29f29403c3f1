/*
 * Gives tests real threads with message loops, standing in for an application's UI, worker and
 * game threads, and windows that record what they receive. Tests run code on a thread through
 * RunOn, which blocks until it is done; window messages land in a list shared under a lock, and
 * waiting tests are woken at each addition. Windows are made and destroyed on their own thread, so
 * the destructor clears them before it ends the threads.
 */
#include "support/app_threads.h"

#include <gtest/gtest.h>

#include <chrono>

#include "runtime/thread.h"
#include "runtime/thread_registry.h"
#include "support/child_process.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(60);
// Beside the launcher's 0 (UI) and 1 (worker).
constexpr int kGameThreadId = 2;
const wchar_t kWindowClass[] = L"LauncherContextTestWindow";

}  // namespace

class AppThreads::Thread : public nbase::FrameworkThread {
 public:
  Thread(int id, const char* name) : nbase::FrameworkThread(name), id_(id) {}
  // Cleanup runs through this class only while it still exists.
  ~Thread() override { Stop(); }

 protected:
  // Registration happens on the new thread itself, under the id that RunOn posts to.
  void Init() override { nbase::ThreadRegistry::Instance().RegisterCurrentThread(id_); }
  void Cleanup() override { nbase::ThreadRegistry::Instance().UnregisterCurrentThread(); }

 private:
  int id_;
};

AppThreads::AppThreads() : ui_(new Thread(0, "TestUiThread")), worker_(new Thread(1, "TestWorkerThread")) {
  EXPECT_TRUE(ui_->StartWithLoop(nbase::LoopKind::Ui));
  EXPECT_TRUE(worker_->StartWithLoop(nbase::LoopKind::Default));
  RunOn(0, [this] {
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = WindowProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = kWindowClass;
    // The result is ignored: for a second AppThreads in the same process the class already exists,
    // and the earlier registration serves.
    RegisterClassW(&window_class);
    windows_.push_back(window_ = CreateRecordingWindow(HWND_MESSAGE));
  });
  EXPECT_NE(window_, nullptr);
}

HWND AppThreads::CreateRecordingWindow(HWND parent) {
  HWND window = CreateWindowW(kWindowClass, L"", parent ? 0 : WS_POPUP, 0, 0, 0, 0, parent, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  // Set only after creation, so messages sent while the window is being created find no object and
  // go unrecorded.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return window;
}

HWND AppThreads::CreateTopLevelWindow() {
  HWND window = nullptr;
  RunOn(0, [&] { windows_.push_back(window = CreateRecordingWindow(nullptr)); });
  return window;
}

HWND AppThreads::CreateGameWindow() {
  // The game thread starts with the first such window; tests that need none run without it.
  if (!game_) {
    game_.reset(new Thread(kGameThreadId, "TestGameThread"));
    EXPECT_TRUE(game_->StartWithLoop(nbase::LoopKind::Ui));
  }
  HWND window = nullptr;
  RunOn(kGameThreadId, [&] { game_windows_.push_back(window = CreateRecordingWindow(nullptr)); });
  return window;
}

AppThreads::~AppThreads() {
  // Lets queued work finish while the windows it may post to still exist.
  Drain();
  // A window is destroyed by the thread that made it.
  RunOn(0, [this] {
    for (HWND window : windows_) DestroyWindow(window);
  });
  if (game_) {
    RunOn(kGameThreadId, [this] {
      for (HWND window : game_windows_) DestroyWindow(window);
    });
  }
  game_.reset();
  worker_.reset();
  ui_.reset();
}

DWORD AppThreads::NativeThreadId(int id) const { return (id == 0 ? ui_ : worker_)->thread_id(); }

// Must not be called from thread `id` itself: the task could not run while that thread waits for
// it. The wait is also what lets callers capture locals by reference.
void AppThreads::RunOn(int id, const std::function<void()>& fn) {
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bool posted = nbase::PostTaskToThread(id, [fn, done] {
    fn();
    SetEvent(done);
  });
  EXPECT_TRUE(posted) << "thread " << id;
  if (posted) {
    EXPECT_EQ(WaitForSingleObject(done, 60000), WAIT_OBJECT_0) << "thread " << id;
  }
  CloseHandle(done);
}

// A task on one thread may post to the other, so one pass is not enough. If tasks run in posting
// order, four rounds follow a chain of up to eight alternating steps that starts on the worker.
void AppThreads::Drain() {
  for (int round = 0; round < 4; ++round) {
    RunOn(1, [] {});
    RunOn(0, [] {});
  }
}

LRESULT CALLBACK AppThreads::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<AppThreads*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // 2025 itself is recorded and WM_APP is not; system messages such as WM_DESTROY lie below the
  // range.
  if (self && message >= 2025 && message < WM_APP) self->Record(window, message, wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

void AppThreads::Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::mutex> hold(lock_);
  messages_.push_back(
      {window, message, static_cast<int64_t>(wParam), static_cast<int64_t>(lParam), GetCurrentThreadId()});
  changed_.notify_all();
}

std::vector<RecordedMessage> AppThreads::Messages() const {
  std::lock_guard<std::mutex> hold(lock_);
  return messages_;
}

bool AppThreads::WaitForMessages(size_t count) const {
  std::unique_lock<std::mutex> hold(lock_);
  return changed_.wait_for(hold, kPatience, [&] { return messages_.size() >= count; });
}

// Looks at entries from index `from` on, including those already there. Passing the message count
// taken before an action skips older matches. `match` runs under the lock, so it must not call
// Messages.
bool AppThreads::WaitForMessage(size_t from, const std::function<bool(const RecordedMessage&)>& match) const {
  std::unique_lock<std::mutex> hold(lock_);
  return changed_.wait_for(hold, kPatience, [&] {
    for (size_t at = from; at < messages_.size(); ++at) {
      if (match(messages_[at])) return true;
    }
    return false;
  });
}

bool AppThreads::WaitOn(int id, const std::wstring& folder, const std::function<bool()>& condition,
                        DWORD milliseconds) {
  return testing_support::WaitForCondition(
      folder,
      [&] {
        bool holds = false;
        // Evaluated on thread `id`, so the condition can read state that belongs to that thread.
        RunOn(id, [&] { holds = condition(); });
        return holds;
      },
      milliseconds);
}

#include "main_form_session.h"

#include <json/json.h>

#include <fstream>

#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "app/context/skin_archive.h"
#include "runtime/thread.h"
#include "support/test_paths.h"
#include "runtime/thread_registry.h"
#include "ui/core/global_resources.h"
#include "windows/main/main_form.h"

namespace close_test {

namespace {

// One session's UI loop, run on the host thread: thread 0 with the skin and the resource manager.
class SessionLoop : public nbase::FrameworkThread {
 public:
  explicit SessionLoop(HANDLE initialised) : nbase::FrameworkThread("MainThread"), initialised_(initialised) {}

 protected:
  void Init() override {
    nbase::ThreadRegistry::Instance().RegisterCurrentThread(kUiThreadId);
    OpenSkinArchive();
    ui::GlobalResources::Startup(L"resources\\", nullptr, L"themes\\default", L"en");
    SetEvent(initialised_);
  }
  void Cleanup() override {
    ui::GlobalResources::Shutdown();
    CloseSkinArchive();
    nbase::ThreadRegistry::Instance().UnregisterCurrentThread();
  }

 private:
  HANDLE initialised_;
};

}  // namespace

// The native thread that runs every session's loop, one after another, for the whole test
// program: the framework's animation timers keep their message window on the first thread that
// uses them (the launcher has only one UI thread), and the window closes through one of them.
class MainFormSession::UiThread : public nbase::Thread {
 public:
  static UiThread& Instance() {
    static UiThread* host = [] {
      auto* thread = new UiThread();  // lives until the process ends
      thread->Start();
      return thread;
    }();
    return *host;
  }

  // Runs a new session loop and returns once its thread 0 is ready; false while one still runs.
  bool StartSession() {
    if (!Ended()) return false;
    ResetEvent(ended_);
    SetEvent(start_);
    WaitForSingleObject(initialised_, INFINITE);
    return true;
  }
  // Set while no session loop runs.
  HANDLE ended() const { return ended_; }
  bool Ended() const { return WaitForSingleObject(ended_, 0) == WAIT_OBJECT_0; }

 protected:
  void Run() override {
    for (;;) {
      WaitForSingleObject(start_, INFINITE);
      {
        SessionLoop loop(initialised_);
        loop.RunOnCurrentThreadWithLoop(nbase::LoopKind::Ui);
      }
      // The pump posts the quit again for an enclosing loop; there is none, and the next
      // session's loop must not end at once.
      MSG quit;
      while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
      }
      SetEvent(ended_);
    }
  }

 private:
  UiThread() = default;
  HANDLE start_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE initialised_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE ended_ = CreateEventW(nullptr, TRUE, TRUE, nullptr);
};

MainFormSession::MainFormSession(LauncherContext& context) : context_(context) {}

MainFormSession::~MainFormSession() {
  if (!started_) return;
  if (!Ended()) {
    HWND window = window_;
    Run([window] { SendMessageW(window, MSG_EXIT, 0, 0); });
    WaitForEnd();
  }
}

bool MainFormSession::Open() {
  if (!UiThread::Instance().StartSession()) return false;
  started_ = true;
  Run([this] {
    form_ = new MainForm(context_);
    const RECT rect = {0, 0, 0, 0};
    window_ = form_->Create(nullptr, MainForm::kClassName, MainForm::kStyle, 0, false, rect);
    if (!window_) {
      delete form_;
      form_ = nullptr;
      return;
    }
    form_->CenterWindow();
    form_->ShowWindow(true, true);
  });
  return window_ != nullptr;
}

bool MainFormSession::Run(const std::function<void()>& fn) {
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const bool posted = nbase::PostTaskToThread(kUiThreadId, [&fn, done] {
    fn();
    SetEvent(done);
  });
  bool ran = false;
  if (posted) {
    const HANDLE handles[] = {done, UiThread::Instance().ended()};
    ran = WaitForMultipleObjects(2, handles, FALSE, 30000) == WAIT_OBJECT_0;
  }
  CloseHandle(done);
  return ran;
}

bool MainFormSession::WaitUntil(const std::function<bool()>& condition, DWORD milliseconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    bool holds = false;
    if (!Run([&] { holds = condition(); })) return false;
    if (holds) return true;
    if (GetTickCount() - start >= milliseconds) return false;
    // Until the next look, returning early when the thread ends.
    WaitForSingleObject(UiThread::Instance().ended(), 20);
  }
}

bool MainFormSession::WaitForEnd(DWORD milliseconds) {
  return started_ && WaitForSingleObject(UiThread::Instance().ended(), milliseconds) == WAIT_OBJECT_0;
}

bool MainFormSession::Ended() const { return !started_ || UiThread::Instance().Ended(); }

bool MainFormSession::ControlCentre(const std::wstring& name, POINT& centre) {
  return WaitForControlIn(
      MainForm::kClassName, [&name](ui::Window& window) { return window.FindControlByName(name); }, centre);
}

bool MainFormSession::WaitForControlIn(const std::wstring& windowClass, const ControlFinder& find, POINT& centre) {
  return WaitUntil([&] { return LocateControl(windowClass, find, centre); });
}

bool MainFormSession::LocateControl(const std::wstring& windowClass, const ControlFinder& find,
                                    POINT& centre) const {
  for (ui::Window* window : ui::GlobalResources::GetWindows()) {
    const HWND handle = window->GetHWND();
    if (!IsWindowVisible(handle) || window->GetWindowClassName() != windowClass) continue;
    // Places are set by the layout of the next paint: until then they are empty or stale.
    if (window->IsLayoutPending()) return false;
    ui::Control* control = find(*window);
    if (!control || !control->IsVisible()) return false;
    const RECT rect = control->GetPos();
    if (rect.right <= rect.left || rect.bottom <= rect.top) return false;
    POINT at{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    if (!ClientToScreen(handle, &at)) return false;
    centre = at;
    return true;
  }
  return false;
}

void MainFormSessionTest::SetUp() {
  WorkingFolderTest::SetUp();
  ASSERT_TRUE(CopyFileW(testing_support::BinaryPath(L"skin\\skin.zip").c_str(), PathOf(L"resources.zip").c_str(),
                        FALSE));
  SetCursorPos(1900, 1060);
}

int SavedCloseToHide() {
  std::ifstream in(L"save\\EnvConfig.json", std::ios::binary);
  Json::Value root;
  if (!in.good() || !Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr) || !root.isObject() ||
      !root["closeToHide"].isBool()) {
    return -1;
  }
  return root["closeToHide"].asBool() ? 1 : 0;
}

}  // namespace close_test

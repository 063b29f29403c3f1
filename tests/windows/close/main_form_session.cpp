#include "main_form_session.h"

#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "app/context/skin_archive.h"
#include "runtime/thread.h"
#include "runtime/thread_registry.h"
#include "ui/core/global_resources.h"
#include "windows/main/main_form.h"

namespace close_test {

class MainFormSession::UiThread : public nbase::FrameworkThread {
 public:
  UiThread() : nbase::FrameworkThread("MainThread") {}
  ~UiThread() override { Stop(); }

 protected:
  void Init() override {
    nbase::ThreadRegistry::Instance().RegisterCurrentThread(kUiThreadId);
    OpenSkinArchive();
    ui::GlobalResources::Startup(L"resources\\", nullptr, L"themes\\default", L"en");
  }
  void Cleanup() override {
    ui::GlobalResources::Shutdown();
    CloseSkinArchive();
    nbase::ThreadRegistry::Instance().UnregisterCurrentThread();
  }
};

MainFormSession::MainFormSession(LauncherContext& context) : context_(context) {}

MainFormSession::~MainFormSession() {
  if (!thread_) return;
  if (!Ended()) {
    HWND window = window_;
    Run([window] { SendMessageW(window, MSG_EXIT, 0, 0); });
    WaitForEnd();
  }
  thread_.reset();
}

bool MainFormSession::Open() {
  thread_ = std::make_unique<UiThread>();
  if (!thread_->StartWithLoop(nbase::LoopKind::Ui)) return false;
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
    const HANDLE handles[] = {done, thread_->handle()};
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
    WaitForSingleObject(thread_->handle(), 20);
  }
}

bool MainFormSession::WaitForEnd(DWORD milliseconds) {
  return thread_ && WaitForSingleObject(thread_->handle(), milliseconds) == WAIT_OBJECT_0;
}

bool MainFormSession::Ended() const {
  return !thread_ || WaitForSingleObject(thread_->handle(), 0) == WAIT_OBJECT_0;
}

bool MainFormSession::ControlCentre(const std::wstring& name, POINT& centre) {
  bool found = false;
  Run([&] {
    ui::Control* control = form_ ? form_->FindControlByName(name) : nullptr;
    if (!control) return;
    const RECT rect = control->GetPos();
    centre = POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    found = ClientToScreen(window_, &centre) != FALSE;
  });
  return found;
}

}  // namespace close_test

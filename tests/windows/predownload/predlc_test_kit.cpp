/*
 * Runs the launcher's main window under test, lets a test change its pre-download state, and reads
 * back the game's replies and the painted pixels. The test thread hands window work to thread 0
 * and state changes to thread 1 and waits for each to finish. The threads and the launcher context
 * outlive a single test, so SetUp resets the shared values and TearDown undoes them in turn:
 * window first, then states, then resources. OpenHost must succeed before Send or HostPart is
 * used.
 */
#include "predlc_test_kit.h"

#include <gtest/gtest.h>

#include "app/context/main_window_messages.h"
#include "app/context/skin_archive.h"
#include "app/game/game_launch.h"
#include "support/pump_messages.h"
#include "support/test_paths.h"
#include "ui/core/dpi_scaler.h"
#include "ui/core/global_resources.h"
#include "ui/core/language/language_table.h"
#include "update/download/download_manager.h"
#include "windows/predownload/named_controls.h"
#include "windows/predownload/predownload_panel.h"

namespace predlc_test {

namespace {

// The backdrop screenshots are composited over: the launcher's own dark background.
constexpr uint32_t kBackdrop = 0xFF141922;

// Other messages are recorded too, so replies are picked out by these three ids before they are
// counted.
bool IsGameReply(UINT message) {
  return message == MSG_PREDOWNLOAD_PHASE || message == MSG_PREDOWNLOAD_SIZES || message == MSG_PREDOWNLOAD_SPEED;
}

// The threads live from the first test to the end of the program.
class SharedThreads : public testing::Environment {
 public:
  // Made on first use, so a run that selects no test needing the threads never starts them. The
  // fixture keeps only a borrowed pointer.
  static AppThreads& Get() {
    if (!threads_) threads_ = new AppThreads();
    return *threads_;
  }
  void TearDown() override {
    delete threads_;
    threads_ = nullptr;
  }

 private:
  static AppThreads* threads_;
};

AppThreads* SharedThreads::threads_ = nullptr;
// Registered before main runs; googletest owns the environment and calls its TearDown after the
// last test.
testing::Environment* const g_shared_threads = testing::AddGlobalTestEnvironment(new SharedThreads);

}  // namespace

void PreDlcWindowTest::SetUp() {
  WorkingFolderTest::SetUp();
  threads_ = &SharedThreads::Get();
  // The message record is shared by all tests, so this test's replies start at the present length.
  messages_before_ = threads_->Messages().size();
  // The skin must lie in the working folder before OpenSkinArchive runs below.
  ASSERT_TRUE(CopyFileW(testing_support::BinaryPath(L"skin\\skin.zip").c_str(), PathOf(L"resources.zip").c_str(), FALSE));
  LauncherContext& context = LauncherContext::Instance();
  UiHooks hooks;
  // The hook captures this fixture, so TearDown must replace it before boxes_ is gone.
  hooks.showMessageBox = [this](const MessageBoxRequest& request, HWND, BoxAnswerCallback answer) {
    return boxes_.Record(request, answer);
  };
  context.SetUiHooks(hooks);
  LauncherSettings settings = context.settings.Get();
  settings.languageType = 0;
  context.settings.Set(settings);
  context.preDownloadTotalSize = 0;
  context.preDownloadPausedByUser = false;
  context.preDownloadResume = false;
  context.preDownloadVersion.Set("");
  DownloadManager::Instance().paused = false;
  if (!game_window_) game_window_ = threads_->CreateGameWindow();
  context.gameWindows.Set({game_window_});
  OnUi([] {
    OpenSkinArchive();
    // A fixed 100 percent scale keeps positions and pixels independent of the machine's display
    // setting.
    ui::DpiScaler::Instance().SetForTesting(100, false);
    ui::GlobalResources::Startup(L"resources\\", nullptr, L"themes\\default", L"en");
  });
}

void PreDlcWindowTest::TearDown() {
  // googletest runs TearDown even when SetUp failed, so the threads may not have been fetched yet.
  if (threads_) {
    OnUi([this] {
      if (host_ && IsWindow(host_->GetHWND())) DestroyWindow(host_->GetHWND());
    });
    Settle();
    SetCurrentState(-1);
    SetPreDownloadState(false, 0);
    OnUi([] {
      ui::GlobalResources::Shutdown();
      ui::GlobalResources::RemoveAllColors();
      ui::GlobalResources::RemoveAllClasses();
      ui::LanguageTable::Instance().Clear();
      CloseSkinArchive();
    });
  }
  LauncherContext& context = LauncherContext::Instance();
  context.gameWindows.Set({});
  context.SetUiHooks(UiHooks());
  context.mainWindow = nullptr;
  DownloadManager::Instance().paused = false;
  WorkingFolderTest::TearDown();
}

// Polls from the test thread but evaluates the condition on the UI thread, so it may touch
// controls. Capturing met by reference works because OnUi returns only after the lambda has run.
bool PreDlcWindowTest::WaitOnUi(const std::function<bool()>& condition, DWORD milliseconds) {
  return PollUntil(
      [&] {
        bool met = false;
        OnUi([&] { met = condition(); });
        return met;
      },
      milliseconds);
}

void PreDlcWindowTest::Settle() { threads_->Drain(); }

ui::TabBox* PreDlcWindowTest::Tab() const {
  return host_ ? dynamic_cast<ui::TabBox*>(host_->FindControlByName(L"tab_predlc")) : nullptr;
}

MainForm* PreDlcWindowTest::OpenHost(int left, int top) {
  OnUi([&] {
    host_ = new MainForm(LauncherContext::Instance());
    // The rectangle has no width or height; the later SetWindowPos sets only the position and
    // keeps whatever size the window has by then.
    HWND hwnd = host_->Create(nullptr, L"Launcher", MainForm::kStyle, 0, true, RECT{left, top, left, top});
    if (!hwnd) {
      delete host_;
      host_ = nullptr;
      return;
    }
    SetWindowPos(hwnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    host_->ShowWindow(true, false);
    InvalidateRect(hwnd, nullptr, FALSE);
  });
  if (!host_) return nullptr;
  // Full opacity is awaited along with the layout, so a screenshot does not catch a
  // half-transparent window. On a time-out the caller gets null, but host_ stays set and TearDown
  // still destroys the window.
  const bool laid_out =
      WaitOnUi([&] { return !host_->IsLayoutPending() && host_->GetWindowAlpha() == 255; });
  return laid_out ? host_ : nullptr;
}

void PreDlcWindowTest::Send(UINT message, WPARAM wparam, LPARAM lparam) {
  OnUi([&] { SendMessageW(host_->GetHWND(), message, wparam, lparam); });
}

// Any negative id clears the state; 0 is already a real id.
void PreDlcWindowTest::SetCurrentState(int id, UpdateMode mode) {
  threads_->RunOn(1, [id, mode] {
    LauncherContext& context = LauncherContext::Instance();
    if (id < 0) {
      context.ChangeState(nullptr);
      return;
    }
    context.ChangeState(std::make_unique<FixedState>(id, mode));
  });
}

// The maker is installed just for the StartPreDownload call and replaced by an empty set at the
// end, so later code does not get a FixedState from it. The phase is written on thread 1, after
// the start or stop.
void PreDlcWindowTest::SetPreDownloadState(bool exists, int phase) {
  LauncherContext& context = LauncherContext::Instance();
  if (exists) {
    PassStateMakers makers;
    makers.makePreDownloadState = [] { return std::make_unique<FixedState>(kPreDownloadStateId, kGamePass); };
    context.SetStateMakers(makers);
    context.StartPreDownload();
  } else {
    context.StopPreDownload(false);
  }
  threads_->RunOn(1, [&context, phase] { context.preDownloadPhase = phase; });
  context.SetStateMakers(PassStateMakers());
}

// Works on a copy of the record and skips what earlier tests left: with 12 messages recorded at
// SetUp, the scan starts at index 12.
std::vector<RecordedMessage> PreDlcWindowTest::GameReplies() const {
  const std::vector<RecordedMessage> all = threads_->Messages();
  std::vector<RecordedMessage> replies;
  for (size_t at = messages_before_; at < all.size(); ++at) {
    if (all[at].window == game_window_ && IsGameReply(all[at].message)) replies.push_back(all[at]);
  }
  return replies;
}

size_t PreDlcWindowTest::CountReplies(UINT message) const {
  size_t count = 0;
  for (const RecordedMessage& reply : GameReplies()) count += reply.message == message ? 1 : 0;
  return count;
}

bool PreDlcWindowTest::WaitForGameReplies(UINT message, size_t count) {
  // The unsigned difference of tick counts stays right when the counter wraps. A count of 0
  // succeeds at once, without draining.
  const DWORD start = GetTickCount();
  while (CountReplies(message) < count) {
    // The worker thread sends the replies between its ticks, which may wait on a transfer.
    if (GetTickCount() - start > 30000) return false;
    threads_->Drain();
  }
  return true;
}

testing_support::PixelImage PreDlcWindowTest::Surface(ui::Window* window) {
  testing_support::PixelImage image;
  OnUi([&] {
    // Painted now, with whatever changed last.
    InvalidateRect(window->GetHWND(), nullptr, FALSE);
    UpdateWindow(window->GetHWND());
    ui::IRenderContext* surface = window->GetRenderContext();
    // GDI batches drawing per thread, so the flush has to happen here on the painting thread
    // before the bits are read.
    GdiFlush();
    image = testing_support::CopyPixels(surface->GetBits(), surface->GetWidth(), surface->GetHeight(),
                                        surface->GetWidth() * 4);
  });
  // Premultiplied pixels over the backdrop.
  for (size_t at = 0; at + 3 < image.bgra.size(); at += 4) {
    const int alpha = image.bgra[at + 3];
    for (int channel = 0; channel < 3; ++channel) {
      const int back = (kBackdrop >> (8 * channel)) & 0xFF;
      // Colour is already multiplied by alpha, so only the backdrop is weighted. For blue, back is
      // 0x22 = 34: alpha 0 adds all 34, alpha 128 adds 34 * 127 / 255 = 16, alpha 255 adds
      // nothing.
      image.bgra[at + channel] = static_cast<uint8_t>(image.bgra[at + channel] + back * (255 - alpha) / 255);
    }
    image.bgra[at + 3] = 255;
  }
  return image;
}

// The part is in surface pixels and must lie inside the surface, as nothing is clamped. Rows keep
// the whole image's stride: in a 1000 pixel wide surface, left 10 and top 2 start at byte (2 *
// 1000 + 10) * 4 = 8040.
testing_support::PixelImage PreDlcWindowTest::HostPart(const RECT& part) {
  const testing_support::PixelImage whole = Surface(host_);
  const int width = part.right - part.left;
  const int height = part.bottom - part.top;
  return testing_support::CopyPixels(whole.bgra.data() + (part.top * whole.width + part.left) * 4, width, height,
                                     whole.width * 4);
}

}  // namespace predlc_test

/*
 * Runs the launcher's main window under test control and reads back its state and pixels. SetUp
 * prepares the skin archive, settings, fonts and state makers, then starts the UI; Open builds the
 * window and fills form_ and hwnd_, which the input, lookup and capture helpers use. Work on the
 * window is passed through OnUi, which picks the thread, so the same helpers serve both ways of
 * hosting it. Results come back through locals captured by reference. TearDown undoes this in
 * reverse, with the window going before the UI and the UI before its threads.
 */
#include "main_form_test_kit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/startup/fonts.h"
#include "app/startup/launcher_ui.h"
#include "support/pump_messages.h"
#include "support/test_paths.h"
#include "ui/controls/label/label.h"
#include "ui/core/dpi_scaler.h"
#include "ui/core/global_resources.h"
#include "ui/core/language/language_table.h"
#include "ui/render/render_context.h"

namespace main_form_test {

namespace {

// A face fontconfig gives Wine on every test machine (the build needs its package), so the
// goldens do not depend on what earlier runs installed into the prefix.
constexpr wchar_t kTestFace[] = L"WenQuanYi Micro Hei";

}  // namespace

void ManualCarouselTimer::Start(const nbase::WeakCallback<nbase::StdClosure>& tick) {
  std::lock_guard<std::mutex> hold(lock_);
  ticks_.push_back(tick);
}

void ManualCarouselTimer::Tick() {
  // The list is copied and the lock released before any callback runs, so a tick that leads to
  // Start neither deadlocks on the mutex nor changes the vector being walked. Expired ticks stay
  // in the list and are skipped on each round.
  std::vector<nbase::WeakCallback<nbase::StdClosure>> ticks;
  {
    std::lock_guard<std::mutex> hold(lock_);
    ticks = ticks_;
  }
  for (const auto& tick : ticks) {
    if (!tick.Expired()) tick();
  }
}

std::wstring MainFormTest::SkinArchive() const { return testing_support::BinaryPath(L"skin\\skin.zip"); }

// Callers read locals that fn has written as soon as this returns, so the call must have finished
// by then. Without threads_, fn runs directly on the calling thread.
void MainFormTest::OnUi(const std::function<void()>& fn) {
  if (threads_) {
    threads_->RunOn(0, fn);
    return;
  }
  fn();
}

void MainFormTest::UseLanguage(const std::string& code, const wchar_t* face) {
  OnUi([&] {
    // The faces come before the switch because the reload hook from SetUp copies SystemFontFaces
    // into ButtonFontFaces. The code is widened character by character, which suits plain ASCII
    // codes such as "ar".
    SystemFontFaces = {face, face, face};
    context_.settings.Update([&](LauncherSettings& s) { s.languageCode = code; });
    context_.SwitchUiLanguage(std::wstring(code.begin(), code.end()));
  });
}

void MainFormTest::SetUp() {
  WorkingFolderTest::SetUp();
  ASSERT_TRUE(CopyFileW(SkinArchive().c_str(), PathOf(L"resources.zip").c_str(), FALSE));
  context_.settings.Update([](LauncherSettings& s) {
    s.languageType = 0;
    s.languageCode = "en";
    s.gamePath = L"";
  });
  SystemFontFaces = {kTestFace, kTestFace, kTestFace};
  ButtonFontFaces = SystemFontFaces;
  PassStateMakers makers;
  makers.makePrepareState = [](UpdateMode mode) { return std::make_unique<StandingState>(kPrepareStateId, mode); };
  makers.makePreDownloadState = [] { return std::make_unique<StandingState>(kPreDownloadStateId, kGamePass); };
  context_.SetStateMakers(makers);
  // The threads must exist before the next OnUi, or the UI would be started on the test thread.
  if (!OnTestThread()) threads_ = std::make_unique<AppThreads>();
  OnUi([this] {
    ui::DpiScaler::Instance().SetForTesting(100, false);
    InstallUiHooks(context_);
    StartLauncherUi(context_);
  });
  // The language switch installs the launcher's own button faces; keep the test face.
  context_.SetUiHooks([this] {
    // Starting from the installed hooks keeps the others as they are. The earlier reload is
    // captured by value and runs after the faces are set, so whatever it rebuilds already finds
    // the test face.
    UiHooks hooks = context_.GetUiHooks();
    auto reload = hooks.reloadResources;
    hooks.reloadResources = [reload] {
      ButtonFontFaces = SystemFontFaces;
      if (reload) reload();
    };
    return hooks;
  }());
}

void MainFormTest::UseLauncherFaces() {
  SetButtonFontFaces();
  // The reload hook copies SystemFontFaces over ButtonFontFaces, so without this line the reload
  // would bring the test face back.
  SystemFontFaces = ButtonFontFaces;
  OnUi([this] { context_.GetUiHooks().reloadResources(); });
}

void MainFormTest::TearDown() {
  OnUi([this] {
    // A test may already have closed the window. DestroyWindow works only on the thread that
    // created the window, hence the call inside OnUi.
    if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
    ShutDownLauncherUi();
    ui::GlobalResources::RemoveAllColors();
    ui::GlobalResources::RemoveAllClasses();
    ui::LanguageTable::Instance().Clear();
  });
  // Only after the UI is shut down: once threads_ is null, OnUi would run on the test thread
  // instead.
  threads_.reset();
  // A closed window leaves the loop's end in the queue.
  MSG quit;
  while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  WorkingFolderTest::TearDown();
}

bool MainFormTest::Open(const std::function<void()>& beforeBuild) {
  OnUi([this, &beforeBuild] {
    if (beforeBuild) beforeBuild();
    form_ = OpenLauncherMainWindow(context_);
    if (!form_) return;
    hwnd_ = form_->GetHWND();
    SetWindowPos(hwnd_, nullptr, kLeft, kTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  });
  if (!form_) return false;
  // The first paint fades the window in; the test waits until it is opaque.
  return WaitOnUi([this] { return !form_->IsLayoutPending() && form_->GetWindowAlpha() == 255; }, 30000);
}

// Needs threads_, so it cannot be used by a fixture that hosts the window on the test thread.
void MainFormTest::MakeCurrent(int id, UpdateMode mode) {
  threads_->RunOn(1, [this, id, mode] { context_.ChangeState(std::make_unique<StandingState>(id, mode)); });
}

LRESULT MainFormTest::Send(UINT message, WPARAM wparam, LPARAM lparam) {
  return SendMessageW(hwnd_, message, wparam, lparam);
}

void MainFormTest::Settle() {
  // Draining comes first, since the posted work may itself change what has to be painted. The
  // window is checked again while messages are pumped, because handling one may destroy it and
  // form_ must not be touched after that.
  if (threads_) threads_->Drain();
  OnUi([this] {
    if (!IsWindow(hwnd_)) return;
    // The window paints what changed with its next frame.
    PumpMessagesUntil([this] { return !IsWindow(hwnd_) || (!form_->IsPaintPending() && !form_->IsLayoutPending()); });
  });
}

bool MainFormTest::WaitOnUi(const std::function<bool()>& condition, DWORD milliseconds) {
  // Each check is its own short task, which leaves the UI thread free to handle messages between
  // checks.
  return PollUntil(
      [&] {
        bool holds = false;
        OnUi([&] { holds = condition(); });
        return holds;
      },
      milliseconds);
}

void MainFormTest::SendMouseMove(POINT client) {
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
}

void MainFormTest::SendClick(POINT client) {
  const LPARAM at = MAKELPARAM(client.x, client.y);
  Send(WM_MOUSEMOVE, 0, at);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
  Send(WM_LBUTTONUP, 0, at);
}

POINT MainFormTest::CentreOf(const ui::Control* control) const {
  const RECT rect = control->GetPos();
  return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

POINT MainFormTest::ToScreen(POINT client) const {
  ClientToScreen(hwnd_, &client);
  return client;
}

ui::Control* MainFormTest::Find(const wchar_t* name) const { return form_->FindControlByName(name); }

std::wstring MainFormTest::TextOf(const wchar_t* name) {
  // This value stays when the name is unknown or the control is no label, so a missing label is
  // not mistaken for an empty one.
  std::wstring text = L"<missing>";
  OnUi([&] {
    if (auto* label = dynamic_cast<ui::LabelTemplate<ui::Control>*>(Find(name))) text = label->GetText();
  });
  return text;
}

RECT MainFormTest::ContentRect() const {
  ui::Control* content = form_->GetRoot();
  // With a shadow box the skin's content is the box's first item; without one the root itself is
  // the content.
  if (ui::ShadowBox* shadow = form_->shadow().GetShadowBox()) content = shadow->GetItemAt(0);
  return content->GetPos();
}

testing_support::PixelImage MainFormTest::Screenshot() {
  testing_support::PixelImage image;
  OnUi([&] {
    ui::IRenderContext* surface = form_->GetRenderContext();
    const RECT content = ContentRect();
    // GDI may batch drawing calls, so they are flushed before the pixel memory is read directly.
    GdiFlush();
    const int stride = surface->GetWidth() * 4;
    // Four bytes a pixel: with a surface 1380 wide the stride is 5520, and content at left 20, top
    // 10 begins at byte 10 * 5520 + 20 * 4 = 55280.
    const uint8_t* top_left = surface->GetBits() + content.top * stride + content.left * 4;
    image = testing_support::CopyPixels(top_left, content.right - content.left, content.bottom - content.top, stride);
  });
  return image;
}

namespace {

testing_support::PixelImage Opaque(testing_support::PixelImage image) {
  // Alpha is the fourth byte of each pixel, so the walk starts at 3 and steps by 4.
  for (size_t i = 3; i < image.bgra.size(); i += 4) image.bgra[i] = 255;
  return image;
}

}  // namespace

testing_support::PixelImage MainFormTest::SurfaceAt(const RECT& client) {
  testing_support::PixelImage image;
  OnUi([&] {
    ui::IRenderContext* surface = form_->GetRenderContext();
    GdiFlush();
    const int stride = surface->GetWidth() * 4;
    const uint8_t* top_left = surface->GetBits() + client.top * stride + client.left * 4;
    image = testing_support::CopyPixels(top_left, client.right - client.left, client.bottom - client.top, stride);
  });
  return Opaque(image);
}

testing_support::PixelImage MainFormTest::ScreenAt(const RECT& client) {
  // Only the corner is converted; width and height carry over. With the client area at screen (40,
  // 30), the rectangle {10, 20, 110, 70} becomes {50, 50, 150, 100}.
  const POINT origin = ToScreen(POINT{client.left, client.top});
  return testing_support::ScreenPixels(
      RECT{origin.x, origin.y, origin.x + client.right - client.left, origin.y + client.bottom - client.top});
}

testing_support::PixelImage Shrink(const testing_support::PixelImage& image, int factor) {
  testing_support::PixelImage small;
  // The factor must be at least 1. Rows and columns that do not fill a whole block are dropped:
  // 1340 x 750 by 4 gives 335 x 187, leaving out the last two rows.
  small.width = image.width / factor;
  small.height = image.height / factor;
  small.bgra.assign(static_cast<size_t>(small.width) * small.height * 4, 0);
  for (int y = 0; y < small.height; ++y) {
    for (int x = 0; x < small.width; ++x) {
      for (int channel = 0; channel < 4; ++channel) {
        int sum = 0;
        for (int dy = 0; dy < factor; ++dy) {
          for (int dx = 0; dx < factor; ++dx) {
            sum += image.bgra[((static_cast<size_t>(y) * factor + dy) * image.width + x * factor + dx) * 4 + channel];
          }
        }
        // The mean of each channel, alpha included, is rounded down.
        small.bgra[(static_cast<size_t>(y) * small.width + x) * 4 + channel] =
            static_cast<uint8_t>(sum / (factor * factor));
      }
    }
  }
  return small;
}

std::vector<ScriptLanguage> FourScripts() {
  return {{"en", L"WenQuanYi Micro Hei"}, {"ar", L"DejaVu Sans"}, {"th", L"Loma"}, {"ja", L"WenQuanYi Micro Hei"}};
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique, so
// each code in the list must differ.
std::string LanguageName(const ::testing::TestParamInfo<ScriptLanguage>& info) { return info.param.code; }

std::string LongSkinImagePath() {
  // The prefix has 30 characters, which leaves 298 for the returned path.
  const size_t length = 328 - strlen("resources/themes/default/main/");
  const std::string file = "winter_sky.png";
  std::string path = "backgrounds/season_2026_winter_festival/high_resolution/";
  // Starting at 10 keeps each folder at nine characters while the number has two digits. From 56
  // characters, 25 folders (layer_10 to layer_34) bring the path to 281; with the 14 of the file
  // name, three are left to fill with "x".
  for (int n = 10; path.size() + strlen("layer_10/") + file.size() <= length; ++n) {
    path += "layer_" + std::to_string(n) + "/";
  }
  // The file's name takes what the folders leave.
  return path + std::string(length - path.size() - file.size(), 'x') + file;
}

}  // namespace main_form_test

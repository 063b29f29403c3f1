/*
 * Runs real skinned windows for tests: the test thread hands work to thread 0, where the windows
 * live, and reads the results once it has run. Each SetUp writes a skin archive and starts the
 * framework's resources, and TearDown undoes this in reverse while the threads stay up for the
 * next test. Helpers poll conditions on thread 0, find controls and send X input. The dialog
 * fixture adds an owner window and a launcher context that points to it.
 */
#include "support/skinned_ui.h"

#include <chrono>
#include <thread>
#include <vector>

#include "app/context/skin_archive.h"
#include "support/ascii_text.h"
#include "support/test_paths.h"
#include "support/xdotool.h"
#include "support/zip_writer.h"
#include "ui/core/dpi_scaler.h"
#include "ui/core/global_resources.h"
#include "ui/core/language/language_table.h"
#include "ui/core/window/window.h"
#include "windows/dialog/dialog_hooks.h"

namespace {

constexpr DWORD kPatienceMs = 30000;

// A bare framework window, for owning dialogs.
class OwnerWindow : public ui::Window {
 public:
  std::wstring GetWindowClassName() const override { return L"DialogTestOwner"; }
};

// Made on first use and left running until the program ends.
AppThreads& SharedThreads() {
  static AppThreads* threads = new AppThreads();
  return *threads;
}

}  // namespace

bool testing_support::ReadBuiltSkinItems(std::map<std::string, std::string>& items) {
  return ReadSkinItems(testing_support::BinaryPath(L"skin\\skin.zip"), items);
}

// Adds to items without clearing it first, and a failure part way leaves the items read so far, so
// callers use the map only on true.
bool testing_support::ReadSkinItems(const std::wstring& path, std::map<std::string, std::string>& items) {
  std::unique_ptr<SkinArchive> archive = SkinArchive::OpenFile(path);
  if (!archive) return false;
  for (const SkinArchiveItem& item : archive->ListItems()) {
    // Names ending in a slash are folder entries, which have no bytes to read.
    if (item.name.empty() || item.name.back() == '/') continue;
    if (!archive->ReadItem(item.name, items[item.name])) return false;
  }
  return true;
}

bool testing_support::WriteSkinArchive(const std::wstring& target, const std::map<std::string, std::string>& replaced,
                                       const std::map<std::string, DeflatedZipItem>& deflated) {
  std::map<std::string, std::string> items;
  if (!ReadBuiltSkinItems(items)) return false;
  for (const auto& item : replaced) items[item.first] = item.second;
  // An item given deflated must leave the plain map, or its name would be passed to the writer
  // twice. It therefore wins over a built or replaced item of the same name.
  for (const auto& item : deflated) items.erase(item.first);
  return testing_support::WriteZip(target, items, deflated);
}


void SkinnedUiTest::SetUp() {
  WorkingFolderTest::SetUp();
  // A failure returns from here with threads_ still null, which TearDown checks for.
  ASSERT_TRUE(testing_support::WriteSkinArchive(PathOf(L"resources.zip"), replaced_));
  threads_ = &SharedThreads();
  RunOnUi([this] {
    ui::DpiScaler::Instance().SetForTesting(100, false);
    OpenSkinArchive();
    ui::GlobalResources::Startup(L"resources\\", nullptr, L"themes\\default", language_);
  });
  // Away from the windows, so that no hover changes what a golden sees.
  SetCursorPos(1910, 1070);
}

void SkinnedUiTest::TearDown() {
  // Null when SetUp stopped early: then no resources were started and there is nothing to shut
  // down.
  if (threads_) {
    RunOnUi([this] {
      // Dialogs still open go with their owner.
      if (owner_ && owner_->GetHWND()) DestroyWindow(owner_->GetHWND());
    });
    // The threads are drained between the destruction of the owner's window and the deletion of
    // its C++ object below, so work still queued for them finds the object and the resources
    // alive.
    threads_->Drain();
    RunOnUi([this] {
      owner_.reset();
      ui::GlobalResources::Shutdown();
      ui::GlobalResources::RemoveAllColors();
      ui::GlobalResources::RemoveAllClasses();
      ui::LanguageTable::Instance().Clear();
      CloseSkinArchive();
    });
    // Only this test's pointer is dropped; the shared threads keep running.
    threads_ = nullptr;
  }
  WorkingFolderTest::TearDown();
}

// The lambda fills owner_ on thread 0. When Create fails, the object stays without a handle until
// TearDown, and the check at the end turns that into null.
ui::Window* SkinnedUiTest::CreateOwnerWindow(const RECT& rect) {
  RunOnUi([this, rect] {
    owner_ = std::make_unique<OwnerWindow>();
    HWND hwnd = owner_->Create(nullptr, L"owner", WS_POPUP, 0, false, rect);
    if (!hwnd) return;
    owner_->InitWnd(hwnd);
    owner_->ShowWindow(true, false);
  });
  return owner_ && owner_->GetHWND() ? owner_.get() : nullptr;
}

bool SkinnedUiTest::IsEnabledOnUi(HWND window) {
  bool enabled = false;
  RunOnUi([&] { enabled = IsWindowEnabled(window) != FALSE; });
  return enabled;
}

// The loop runs on the test thread and enters thread 0 just for each check, so the UI loop can
// handle input, paints and timers in between. The condition is checked at least once, and the
// deadline is looked at only after a failed check.
bool SkinnedUiTest::WaitOnUi(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  for (;;) {
    bool holds = false;
    RunOnUi([&] { holds = condition(); });
    if (holds) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Nothing signals a change made by the X server or a timer on thread 0: look again shortly.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

HWND SkinnedUiTest::FindShownWindow(const wchar_t* className) {
  HWND found = nullptr;
  RunOnUi([&] {
    // Looks only at the first window FindWindowW returns for the class; when that one is hidden,
    // the result is null.
    HWND window = FindWindowW(className, nullptr);
    if (window && IsWindowVisible(window)) found = window;
  });
  return found;
}

bool SkinnedUiTest::ClickAt(POINT screen, int clicks) {
  // A control that was not found has no place: nothing is clicked.
  if (screen.x < 0 || screen.y < 0) return false;
  return testing_support::ClickThroughX(screen, clicks);
}

bool SkinnedUiTest::PressKey(HWND window, const std::wstring& key) {
  return testing_support::PressKeysThroughX(window, key);
}

// Returns an empty image when the window has no surface or the surface has no bits.
testing_support::PixelImage SkinnedUiTest::CaptureSurface(ui::Window* window) {
  testing_support::PixelImage image;
  RunOnUi([&] {
    ui::IRenderContext* surface = window->GetRenderContext();
    if (!surface || !surface->GetBits()) return;
    // GDI batches its drawing calls, so they must be finished before the bits are read directly
    // from memory.
    GdiFlush();
    // Four bytes a pixel with no padding between rows: a surface 200 wide has rows of 800 bytes.
    image = testing_support::CopyPixels(surface->GetBits(), surface->GetWidth(), surface->GetHeight(),
                                        surface->GetWidth() * 4);
  });
  return image;
}

// The result of the wait is not needed: centre changes only on success, so a timeout leaves {-1,
// -1}, which ClickAt refuses.
POINT SkinnedUiTest::ControlCentre(HWND window, const std::wstring& name) {
  POINT centre{-1, -1};
  // Read once the window has laid the control out: a place read before is empty or stale.
  WaitOnUi([&] {
    ui::Window* framework = FindFrameworkWindow(window);
    ui::Control* control = framework ? framework->FindControlByName(name) : nullptr;
    if (!control || !control->IsVisible() || framework->IsLayoutPending()) return false;
    const RECT pos = control->GetPos(true);
    if (IsRectEmpty(&pos)) return false;
    // A control from (10, 20) to (110, 60) has its centre at (60, 40) in the client area; with the
    // client area's corner at (100, 80) that is (160, 120) on the screen.
    POINT at{(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2};
    if (!ClientToScreen(window, &at)) return false;
    centre = at;
    return true;
  });
  return centre;
}

// GoogleTest takes only ASCII letters, digits and underscores in such a name, so a code used as
// parameter may hold nothing else.
std::string LanguageName(const ::testing::TestParamInfo<const wchar_t*>& info) {
  return testing_support::Narrow(info.param);
}

ui::Window* FindFrameworkWindow(HWND hwnd) {
  for (ui::Window* window : ui::GlobalResources::GetWindows()) {
    if (window->GetHWND() == hwnd) return window;
  }
  return nullptr;
}

void DialogTest::SetUp() {
  SkinnedUiTest::SetUp();
  // This owner_ is a plain pointer; the base fixture owns the window and deletes it in its
  // TearDown.
  owner_ = CreateOwnerWindow(kOwnerRect);
  ASSERT_NE(owner_, nullptr);
  UiHooks hooks;
  FillDialogHooks(hooks);
  // The hooks are filled first and then handed over as a whole, before a test can ask the context
  // for a box.
  context_.SetUiHooks(hooks);
  context_.mainWindow = owner_->GetHWND();
}

void DialogTest::TearDown() {
  // Cleared before the base class destroys the window, so the context does not keep a dead handle.
  context_.mainWindow = nullptr;
  SkinnedUiTest::TearDown();
}

HWND DialogTest::WaitForDialog(const wchar_t* className) {
  HWND dialog = nullptr;
  // Input reaches the controls once the first paint has laid them out.
  bool shown = WaitOnUi([&] {
    dialog = FindWindowW(className, nullptr);
    ui::Window* window = FindFrameworkWindow(dialog);
    // An alpha of 255 marks the end of the fade-in. While no window of the class exists, dialog is
    // null and IsWindowVisible fails for it, so the wait goes on.
    return window && IsWindowVisible(dialog) && !window->IsLayoutPending() && window->GetWindowAlpha() == 255;
  });
  return shown ? dialog : nullptr;
}

bool DialogTest::WaitForDialogGone(const wchar_t* className) {
  // FindWindowW finds hidden windows too, so this waits until the dialog is destroyed, not just
  // hidden.
  return WaitOnUi([className] { return FindWindowW(className, nullptr) == nullptr; });
}

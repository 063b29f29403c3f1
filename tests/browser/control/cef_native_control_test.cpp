// The windowed browser control: the engine's own window placed at the control, shrunk while the
// control is hidden, moved into another host window, focused with the control, taking its own
// input, and the developer tools in a top-level window of their own.
#include "browser/control/cef_native_control.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

#include "browser/cef_manager.h"
#include "browser/engine_test_kit.h"
#include "servers/update_service_server.h"
#include "support/app_threads.h"
#include "support/child_process.h"
#include "support/test_paths.h"
#include "ui/core/box/box.h"
#include "window_test_kit.h"

namespace {

using qor_comp::CefNativeControl;

// Left, top, right and bottom in the host's client area, so 200 wide and 100 high. Open turns it
// into a fixed size plus a left and top margin.
constexpr RECT kPlace = {20, 30, 220, 130};

// Every input event the page hears goes into its title, joined by "|".
const char kInputPage[] =
    "<html><head><script>"
    "var log = [];"
    "function rec(e) {"
    "  var s = e.type + ' ' + e.clientX + ',' + e.clientY + ' b' + e.button + ' d' + e.detail;"
    "  if (e.type == 'focusin' || e.type == 'focusout') s = e.type;"
    "  if (e.type == 'wheel') s = 'wheel ' + e.deltaX + ',' + e.deltaY;"
    "  log.push(s); document.title = log.join('|');"
    "}"
    "var types = ['mousedown', 'mouseup', 'dblclick', 'wheel', 'focusin', 'focusout'];"
    "for (var i = 0; i < types.length; ++i) document.addEventListener(types[i], rec);"
    "document.title = 'ready';"
    "</script></head><body style=\"background: #0000ff\"></body></html>";

// The windows and the control are created, used and destroyed on thread 0, while the test body
// runs on its own thread and hands work over with RunOn. Page events come back only through the
// document title, which lock_ guards between the two sides.
class CefNativeControlTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine_test::StartEngine(data_.Join(L"cef_temp\\")));
    // The engine paints into windows of its own.
    qor_comp::CefManager::GetInstance()->offscreenRendering = false;
    threads_.reset(new AppThreads);
    server_.AddFile("/input.html", kInputPage);
  }

  void TearDown() override {
    // Windows can only be destroyed by the thread that created them, hence the hop to thread 0.
    // other_ is null unless a test moved the control, so each pointer is checked first.
    threads_->RunOn(0, [this] {
      for (auto* window : {&window_, &other_}) {
        if (*window) (*window)->Destroy();
        window->reset();
      }
    });
    // Polled while thread 0 still exists, because the wait itself runs through threads_. Only with
    // no browser left are the threads and then the engine taken down.
    EXPECT_TRUE(WaitOnUi([] { return qor_comp::CefManager::GetInstance()->openBrowserCount == 0; }));
    threads_.reset();
    engine_test::StopEngine();
    // The manager is a singleton that outlives this fixture, so the flag SetUp cleared is set
    // again for later tests.
    qor_comp::CefManager::GetInstance()->offscreenRendering = true;
    EXPECT_EQ(engine_test::Standin::LiveObjects(), 0);
  }

  // A plain window with the control at kPlace; `beforeLoad` runs on thread 0 once the window is
  // open, before the page is loaded.
  void Open(const std::function<void()>& beforeLoad = nullptr) {
    // The whole setup is one job on thread 0, with LoadURL last, so the title listener and
    // whatever beforeLoad attaches are in place before the page can report anything.
    threads_->RunOn(0, [&] {
      auto* root = new ui::Box();
      control_ = new CefNativeControl();
      control_->SetFixedWidth(kPlace.right - kPlace.left, false, false);
      control_->SetFixedHeight(kPlace.bottom - kPlace.top, false);
      control_->SetMargin(RECT{kPlace.left, kPlace.top, 0, 0}, false);
      control_->AttachTitleChange([this](const std::wstring& title) {
        // The test's thread polls title_ while this callback may be writing it.
        std::lock_guard<std::mutex> hold(lock_);
        title_ = title;
      });
      root->Add(control_);
      window_.reset(new window_test::TestWindow());
      ASSERT_TRUE(window_->Open(root, RECT{60, 50, 360, 250}, false));
      hwnd_ = window_->GetHWND();
      if (beforeLoad) beforeLoad();
      control_->LoadURL(server_.HostUrl(0) + "input.html");
    });
    ASSERT_TRUE(WaitForTitle(L"ready"));
  }

  bool WaitOnUi(const std::function<bool()>& condition) { return threads_->WaitOn(0, data_.path(), condition, 30000); }

  std::wstring Title() {
    std::lock_guard<std::mutex> hold(lock_);
    return title_;
  }

  // The title is a growing log, so an exact match proves the order of the events and that nothing
  // else came between them. One unexpected event makes the expected text unreachable, and the wait
  // then runs into its timeout.
  bool WaitForTitle(const std::wstring& expected) {
    bool ok = testing_support::WaitForCondition(data_.path(), [&] { return Title() == expected; }, 30000);
    if (!ok) ADD_FAILURE() << "page title: " << std::string(Title().begin(), Title().end());
    return ok;
  }

  HWND BrowserWindow() {
    HWND window = nullptr;
    threads_->RunOn(0, [&] { window = control_->GetBrowserWindow(); });
    return window;
  }

  // The browser window's place in its parent's client area.
  RECT PlaceOf(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    // GetWindowRect answers in screen coordinates, and a null source window means the screen. A
    // RECT is laid out as two POINTs, hence the count of 2. The parent is asked for at each call,
    // so the result stays right after the window is moved to another host.
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }

  testing_support::TempDir data_;
  test_servers::UpdateServiceServer server_;
  std::unique_ptr<AppThreads> threads_;
  std::unique_ptr<window_test::TestWindow> window_;
  std::unique_ptr<window_test::TestWindow> other_;
  HWND hwnd_ = nullptr;
  CefNativeControl* control_ = nullptr;
  std::mutex lock_;
  std::wstring title_;
};

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != 0; }

TEST_F(CefNativeControlTest, TheEnginesWindowIsPlacedAtTheControlAndShrunkWhileItIsHidden) {
  Open();
  HWND browser = BrowserWindow();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(GetParent(browser), hwnd_);
  // Comparing the masked style with both flags requires both to be set, not just one.
  // WS_CLIPCHILDREN keeps the host from painting over the engine's child window.
  EXPECT_EQ(GetWindowLongW(hwnd_, GWL_STYLE) & (WS_CLIPCHILDREN | WS_CLIPSIBLINGS), WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
  RECT place = {};
  // The place is stored from inside the condition so that the failure message shows the last
  // rectangle compared.
  EXPECT_TRUE(WaitOnUi([&] { return SameRect(place = PlaceOf(browser), control_->GetPos()); }))
      << place.left << "," << place.top << "," << place.right << "," << place.bottom;

  // Hidden as the main window hides its web view.
  threads_->RunOn(0, [&] { control_->SetFadeVisible(false); });
  EXPECT_TRUE(WaitOnUi([&] {
    RECT client = {};
    GetClientRect(browser, &client);
    return IsRectEmpty(&client) != 0;
  })) << "shrunk to nothing";
  // IsWindowVisible looks at the visible style of the window and its parents, not at its size, so
  // an empty window still counts as visible.
  EXPECT_TRUE(IsWindowVisible(browser)) << "shrunk, not hidden";
  threads_->RunOn(0, [&] { control_->SetFadeVisible(true); });
  EXPECT_TRUE(WaitOnUi([&] { return SameRect(PlaceOf(browser), control_->GetPos()); }))
      << "back at its place with its size";

  threads_->RunOn(0, [&] { control_->SetFixedWidth(100, true, false); });
  // The left edge stays at 20, so a width of 100 puts the right edge at 120 instead of 220.
  EXPECT_TRUE(WaitOnUi([&] { return PlaceOf(browser).right == kPlace.left + 100; }));
}

TEST_F(CefNativeControlTest, TheEnginesWindowTakesItsOwnInputAndTheControlsFocus) {
  Open();
  HWND browser = BrowserWindow();
  ASSERT_NE(browser, nullptr);
  // Button messages carry client coordinates, which the page reports unchanged as 15,25. The
  // second press arrives as a mousedown with detail 2 followed by dblclick, and button 2 is the
  // right one. No mouseup is expected because no button-up message is sent.
  SendMessageW(browser, WM_RBUTTONDBLCLK, MK_RBUTTON, MAKELPARAM(15, 25));
  ASSERT_TRUE(WaitForTitle(L"focusin|mousedown 15,25 b2 d2|dblclick 15,25 b2 d2"));
  POINT screen = {40, 50};
  // Unlike button messages, WM_MOUSEWHEEL carries screen coordinates, so the client point is
  // converted first. The high word of wParam, -120, is one wheel notch and reaches the page as
  // deltaY.
  ClientToScreen(browser, &screen);
  SendMessageW(browser, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), MAKELPARAM(screen.x, screen.y));
  ASSERT_TRUE(WaitForTitle(L"focusin|mousedown 15,25 b2 d2|dblclick 15,25 b2 d2|wheel 0,-120"));
  // The control's focus goes to the engine's window, and the page hears it.
  threads_->RunOn(0, [&] { SetFocus(hwnd_); });
  ASSERT_TRUE(WaitForTitle(L"focusin|mousedown 15,25 b2 d2|dblclick 15,25 b2 d2|wheel 0,-120|focusout"));
  threads_->RunOn(0, [&] { control_->SetFocus(); });
  EXPECT_TRUE(WaitForTitle(L"focusin|mousedown 15,25 b2 d2|dblclick 15,25 b2 d2|wheel 0,-120|focusout|focusin"));
}

TEST_F(CefNativeControlTest, MovingTheControlToAnotherWindowMovesTheEnginesWindow) {
  Open();
  HWND browser = BrowserWindow();
  ASSERT_NE(browser, nullptr);
  threads_->RunOn(0, [&] {
    other_.reset(new window_test::TestWindow());
    ASSERT_TRUE(other_->Open(new ui::Box(), RECT{400, 50, 700, 250}, false));
    // The clip styles are stripped first, so finding them set afterwards shows that moving the
    // control put them there.
    SetWindowLongW(other_->GetHWND(), GWL_STYLE,
                   GetWindowLongW(other_->GetHWND(), GWL_STYLE) & ~(WS_CLIPCHILDREN | WS_CLIPSIBLINGS));
    control_->SetWindowAndParent(other_.get(), static_cast<ui::Box*>(other_->GetRoot()), false);
  });
  // Checked without polling: the engine's window must already have its new parent when the job on
  // thread 0 has finished.
  EXPECT_EQ(GetParent(browser), other_->GetHWND());
  EXPECT_EQ(GetWindowLongW(other_->GetHWND(), GWL_STYLE) & (WS_CLIPCHILDREN | WS_CLIPSIBLINGS),
            WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
  // Back where its control tree is, for the teardown.
  threads_->RunOn(0, [&] { control_->SetWindowAndParent(window_.get(), static_cast<ui::Box*>(window_->GetRoot()), false); });
  EXPECT_EQ(GetParent(browser), hwnd_);
}

// A top-level window of the given title in this process, or null.
HWND FindOwnWindow(const wchar_t* title) {
  // FindWindowW searches the top-level windows of all processes, so the owner is compared with
  // this process. When nothing is found, process stays 0, which never equals the current id, and
  // the result is null.
  HWND found = FindWindowW(nullptr, title);
  DWORD process = 0;
  if (found) GetWindowThreadProcessId(found, &process);
  return process == GetCurrentProcessId() ? found : nullptr;
}

TEST_F(CefNativeControlTest, DevToolsAskedForBeforeTheBrowserExistsOpenInAWindowOfTheirOwn) {
  std::vector<bool> told;
  Open([&] {
    control_->AttachDevToolsVisibleChange([&told](bool visible) { told.push_back(visible); });
    // Asked for before LoadURL, the request is accepted although nothing is attached yet. The wait
    // after Open shows that it is carried out later, without a second call.
    EXPECT_TRUE(control_->AttachDevTools(nullptr));
    EXPECT_FALSE(control_->IsDevToolsAttached()) << "no browser yet";
  });
  ASSERT_TRUE(WaitOnUi([&] { return control_->IsDevToolsAttached(); }));
  HWND tools = nullptr;
  ASSERT_TRUE(testing_support::WaitForCondition(
      data_.path(), [&] { return (tools = FindOwnWindow(L"cef_devtools")) != nullptr; }, 30000));
  // A null parent means the window is neither a child nor owned by the host.
  EXPECT_EQ(GetParent(tools), nullptr);
  EXPECT_TRUE(IsWindowVisible(tools));
  RECT rect = {};
  GetWindowRect(tools, &rect);
  EXPECT_EQ(rect.right - rect.left, 900);
  EXPECT_EQ(rect.bottom - rect.top, 700);
  threads_->RunOn(0, [&] {
    // Asking again while the tools are attached succeeds but gives no second notice, which is why
    // told ends as exactly one true and one false.
    EXPECT_TRUE(control_->AttachDevTools(nullptr));
    control_->CloseDevTools();
    EXPECT_FALSE(control_->IsDevToolsAttached());
    // The callback holds a reference to the local told, so it is detached before the test returns
    // and TearDown closes the browser.
    control_->AttachDevToolsVisibleChange(nullptr);
  });
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
  EXPECT_TRUE(testing_support::WaitForCondition(
      data_.path(), [&] { return FindOwnWindow(L"cef_devtools") == nullptr; }, 30000))
      << "closing them closes their window";
}

}  // namespace

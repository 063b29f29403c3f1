// The main window as the launcher opens it from its own skin: found by its mark, its class, style
// and size, the controls it keeps, the web view's control and address, its labels, and its close.
#include "windows/main/main_form.h"

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "app/context/main_window_messages.h"
#include "browser/cef_manager.h"
#include "browser/control/cef_control.h"
#include "browser/control/cef_native_control.h"
#include "app/system/window_marks.h"
#include "main_form_test_kit.h"
#include "support/pump_messages.h"
#include "support/xdotool.h"
#include "ui/core/window/window.h"
#include "update/patch/patcher.h"
#include "windows/main/cef_dummy_control.h"
#include "windows/settings/setting_form.h"

namespace main_form_test {
namespace {

TEST_F(MainFormTest, IsTheMarkedLauncherWindowOfItsSkinsSize) {
  ASSERT_TRUE(Open());
  EXPECT_EQ(FindFirstMarkedWindow(kLauncherWindowProperty), hwnd());
  EXPECT_EQ(context_.mainWindow.load(), hwnd());

  wchar_t class_name[64] = {};
  GetClassNameW(hwnd(), class_name, 64);
  EXPECT_STREQ(class_name, L"Launcher");
  wchar_t caption[64] = {};
  GetWindowTextW(hwnd(), caption, 64);
  EXPECT_STREQ(caption, L"Launcher");
  // The caption bits go (the skin draws its own); the system menu, frame and minimize box stay.
  const LONG style = GetWindowLongW(hwnd(), GWL_STYLE);
  EXPECT_EQ(style & WS_CAPTION, 0);
  EXPECT_EQ(style & (WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX), WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_VISIBLE);
  EXPECT_TRUE(GetWindowLongW(hwnd(), GWL_EXSTYLE) & WS_EX_LAYERED);

  RECT content = {};
  RECT client = {};
  RECT shadow = {};
  OnUi([&] {
    content = ContentRect();
    shadow = form_->GetShadowCorner();
  });
  GetClientRect(hwnd(), &client);
  EXPECT_EQ(content.right - content.left, kWidth);
  EXPECT_EQ(content.bottom - content.top, kHeight);
  // The client area is the skin's window and its shadow around it, nothing more.
  EXPECT_EQ(content.left, shadow.left);
  EXPECT_EQ(content.top, shadow.top);
  EXPECT_EQ(client.right, content.right + shadow.right);
  EXPECT_EQ(client.bottom, content.bottom + shadow.bottom);
}

// A visible tooltip window of this process, with its text; empty when none shows.
std::wstring ShownTooltip(HWND owner) {
  struct Search {
    HWND owner;
    std::wstring text;
  } search = {owner, L""};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* search = reinterpret_cast<Search*>(data);
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process != GetCurrentProcessId() || wcscmp(name, L"tooltips_class32") != 0 || !IsWindowVisible(window))
          return TRUE;
        wchar_t text[128] = {};
        TTTOOLINFOW tool = {};
        tool.cbSize = sizeof(tool);
        tool.hwnd = search->owner;
        tool.uId = reinterpret_cast<UINT_PTR>(search->owner);
        tool.lpszText = text;
        SendMessageW(window, TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&tool));
        search->text = text;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.text;
}

// The keyboard and the tooltips of the real window, through the X server as a player uses them:
// the Tab key reaches the buttons and shows which one has the focus, Enter presses it, and
// resting the pointer on a button shows the tooltip its skin names.
TEST_F(MainFormTest, TabAndEnterWorkTheButtonsAndTooltipsShow) {
  ASSERT_TRUE(Open());
  RECT settings = {};
  OnUi([&] {
    settings = Find(L"btn_settings")->GetPos(true);
    SetForegroundWindow(hwnd());
  });
  RECT window = {};
  GetWindowRect(hwnd(), &window);
  // The pointer on the headline, away from the buttons, whose hover would look like the focus.
  ASSERT_TRUE(testing_support::RunXdotool(testing_support::PointerTo(window.left + 700, window.top + 400)));
  // Each key once the window has the keyboard, Wine's and the X server's, and let go before the
  // next is sent.
  ASSERT_TRUE(testing_support::PressKeysThroughX(hwnd(), L"Tab"));
  ASSERT_TRUE(WaitOnUi([this] { return form_->GetFocus() == Find(L"btn_settings"); }, 10000));
  OnUi([this] { EXPECT_EQ(Find(L"btn_settings")->GetState(), ui::kControlStateHot); });
  ASSERT_TRUE(testing_support::PressKeysThroughX(hwnd(), L"Tab"));
  ASSERT_TRUE(WaitOnUi([this] { return form_->GetFocus() == Find(L"minbtn"); }, 10000));
  OnUi([this] { EXPECT_EQ(Find(L"btn_settings")->GetState(), ui::kControlStateNormal); });
  ASSERT_TRUE(testing_support::PressKeysThroughX(hwnd(), L"shift+Tab"));
  ASSERT_TRUE(WaitOnUi([this] { return form_->GetFocus() == Find(L"btn_settings"); }, 10000));
  bool clicked = false;
  OnUi([&] {
    Find(L"btn_settings")->AttachEvent(ui::EventType::Click, [&clicked](ui::EventArgs*) {
      clicked = true;
      return true;
    });
  });
  ASSERT_TRUE(testing_support::PressKeysThroughX(hwnd(), L"Return"));
  ASSERT_TRUE(WaitOnUi([&] { return clicked; }, 10000));
  // The gear opened the settings window, modal: closed, the main window takes the pointer again.
  ASSERT_TRUE(WaitOnUi([] { return SettingForm::FindOpen() != nullptr; }, 10000));
  OnUi([] { SettingForm::FindOpen()->OnCancel(); });
  ASSERT_TRUE(WaitOnUi([this] { return IsWindowEnabled(hwnd()) && !FindWindowW(L"SettingForm", nullptr); }, 10000));

  const int x = window.left + (settings.left + settings.right) / 2;
  const int y = window.top + (settings.top + settings.bottom) / 2;
  ASSERT_TRUE(testing_support::RunXdotool(testing_support::PointerTo(x, y)));
  // From the moment the pointer is there.
  ASSERT_TRUE(WaitOnUi([this] { return form_->GetHotControl() == Find(L"btn_settings"); }, 10000));
  // The hover comes 200 ms after the pointer rests, on the UI thread's timer: how much later a
  // loaded machine lets the thread run is not the window's doing.
  EXPECT_TRUE(WaitOnUi([this] { return ShownTooltip(hwnd()) == L"SETTINGS"; }, 10000)) << "no tooltip";

  // The pointer leaves the window (by way of the headline: a hover ends the tracking of the
  // leave until the next move), so the windows of later tests open away from it.
  ASSERT_TRUE(testing_support::RunXdotool(L"mousemove " + std::to_wstring(window.left + 700) + L" " +
                                            std::to_wstring(window.top + 400) + L" sleep 0.3 mousemove 1910 1070"));
  EXPECT_TRUE(WaitOnUi([this] { return form_->GetHotControl() == nullptr && ShownTooltip(hwnd()).empty(); }, 10000));
}

TEST_F(MainFormTest, TheWebViewIsAPlaceholderWithoutTheBrowserEngine) {
  ASSERT_TRUE(Open());
  OnUi([&] {
    for (const wchar_t* name : {L"webview", L"webview_debug"}) {
      ui::Control* view = Find(name);
      ASSERT_NE(view, nullptr) << name;
      EXPECT_NE(dynamic_cast<MainComponents::CefDummyControl*>(view), nullptr) << name;
      EXPECT_EQ(view->GetPos().right - view->GetPos().left, 490);
      EXPECT_EQ(view->GetPos().bottom - view->GetPos().top, 305);
    }
    // Only that one element name is the window's own.
    EXPECT_EQ(form_->CreateControl(L"CefControlX"), nullptr);
    EXPECT_EQ(form_->CreateControl(L"cefcontrol"), nullptr);
  });
}

// The web view's control follows the engine manager: none, off-screen painting, or a window.
TEST_F(MainFormTest, TheWebViewsControlIsTheOneTheEngineCanShow) {
  ASSERT_TRUE(Open());
  qor_comp::CefManager* engine = qor_comp::CefManager::GetInstance();
  struct Case {
    bool initialized;
    bool offscreen;
    const char* kind;
  } cases[] = {{false, true, "placeholder"}, {true, true, "off-screen"}, {true, false, "windowed"}};
  OnUi([&] {
    for (const Case& test : cases) {
      engine->initialized = test.initialized;
      engine->offscreenRendering = test.offscreen;
      std::unique_ptr<ui::Control> control(form_->CreateControl(L"CefControl"));
      ASSERT_NE(control, nullptr) << test.kind;
      auto* offscreen = dynamic_cast<qor_comp::CefControl*>(control.get());
      EXPECT_EQ(dynamic_cast<MainComponents::CefDummyControl*>(control.get()) != nullptr, !test.initialized);
      EXPECT_EQ(offscreen != nullptr, test.initialized && test.offscreen) << test.kind;
      EXPECT_EQ(dynamic_cast<qor_comp::CefNativeControl*>(control.get()) != nullptr,
                test.initialized && !test.offscreen)
          << test.kind;
      if (offscreen) {
        EXPECT_TRUE(offscreen->IsTransparent());
        EXPECT_EQ(offscreen->GetAlpha(), 254);
      }
    }
    engine->initialized = false;
    engine->offscreenRendering = true;
  });
}

TEST_F(MainFormTest, TheWebViewShowsTheActivityPageOrTheGatesPageInThePlayersLanguage) {
  ASSERT_TRUE(Open());
  struct Case {
    const char* activity;
    const char* base;
    const char* language;
    const char* url;
  } cases[] = {
      {"http://127.0.0.1/activity", "http://127.0.0.1/base?x=1", "ja", "http://127.0.0.1/activity"},
      {"", "http://127.0.0.1/base?x=1", "ja", "http://127.0.0.1/base?x=1&lang=ja"},
      {"", "http://127.0.0.1/base?x=1", "", "http://127.0.0.1/base?x=1&lang=en"},
      {"", "", "ja", ""},
  };
  for (const Case& test : cases) {
    context_.activityUrl = test.activity;
    context_.webViewBaseUrl.Set(test.base);
    std::string language = test.language;
    context_.settings.Update([&](LauncherSettings& settings) { settings.languageCode = language; });
    OnUi([&] { EXPECT_EQ(form_->WebviewUrl(), test.url) << test.activity << " " << test.base; });
  }
}

TEST_F(MainFormTest, APageOpeningAWindowNeverNavigatesTheWebView) {
  ASSERT_TRUE(Open());
  // Pages that are no web address are not handed to the system; none navigates the view.
  for (const wchar_t* url : {L"file:///c:/windows/win.ini", L"javascript:alert(1)", L"", L"cmd.exe"}) {
    EXPECT_FALSE(MainForm::OnWebViewPopup(context_, url));
  }
}

TEST_F(MainFormTest, LabelsShowTheTitleTheVersionAndTheHeadlines) {
  context_.gameVersionLabel.Set("Ver 1.2.3");
  ASSERT_TRUE(Open());
  EXPECT_EQ(TextOf(L"wnd_title"), L"Game Launcher");
  // The version is read again on the worker's announcement, not before.
  EXPECT_EQ(TextOf(L"text_version"), L"Ver 1.2.3");
  // The presentation settings of the built-in skin, in English.
  EXPECT_FALSE(TextOf(L"text_title_main").empty());
  EXPECT_FALSE(TextOf(L"text_title_sub").empty());

  context_.gameVersionLabel.Set("Ver 1.2.4");
  EXPECT_EQ(Send(MSG_REFRESH_TEXT), 0);
  EXPECT_EQ(TextOf(L"text_version"), L"Ver 1.2.4");
}

TEST_F(MainFormTest, TheGameButtonStartsDisabledOfferingToStart) {
  ASSERT_TRUE(Open());
  OnUi([&] {
    auto* button = dynamic_cast<ui::ButtonTemplate<ui::Control>*>(Find(L"btn_game"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetTextId(), L"STRING_START_GAME");
    EXPECT_FALSE(button->IsEnabled());
  });
}

// A window hosted on the test thread: its close ends this thread's UI loop.
class MainFormCloseTest : public MainFormTest {
 protected:
  bool OnTestThread() const override { return true; }
};

TEST_F(MainFormCloseTest, CloseTakesTheMarkOffAndEndsTheUiLoop) {
  ASSERT_TRUE(Open());
  HWND window = hwnd();
  std::weak_ptr<nbase::WeakFlag> alive = form_->GetOrCreateWeakFlag();
  SendMessageW(window, WM_CLOSE, 0, 0);
  MSG quit;
  ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(quit.wParam, 0u);
  EXPECT_EQ(context_.mainWindow.load(), nullptr);
  EXPECT_EQ(FindFirstMarkedWindow(kLauncherWindowProperty), nullptr);
  // The close went on to the default handling: the window is gone, and the form with it.
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(PumpMessagesUntil([&] { return alive.expired(); }));
}

// The tray's "Exit" and the shutdown choice: the window fades out and closes, and a streamed
// patch on the worker thread is told to stop.
TEST_F(MainFormCloseTest, ExitClosesTheWindowAfterItsFadeAndStopsAPatch) {
  ASSERT_TRUE(Open());
  HWND window = hwnd();
  patchCancelRequested = false;
  EXPECT_EQ(SendMessageW(window, MSG_EXIT, 0, 0), 0);
  EXPECT_TRUE(patchCancelRequested);
  EXPECT_TRUE(IsWindow(window)) << "closed before its fade";
  EXPECT_TRUE(PumpMessagesUntil([&] { return !IsWindow(window); }));
  EXPECT_EQ(context_.mainWindow.load(), nullptr);
  patchCancelRequested = false;
}

}  // namespace
}  // namespace main_form_test

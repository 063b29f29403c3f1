// The main window's web view with the stand-in engine running: hidden from set-up until its page
// has loaded, then the page in the web view's place of the window; hidden again when there is no
// address; the developer tools of an activity page in the second view.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "app/context/main_window_messages.h"
#include "browser/cef_manager.h"
#include "browser/control/cef_control.h"
#include "browser/engine_test_kit.h"
#include "main_form_test_kit.h"
#include "servers/update_service_server.h"
#include "support/pump_messages.h"
#include "app/startup/fonts.h"

namespace main_form_test {
namespace {

const char kPage[] =
    "<html><head><title>activity</title></head><body style=\"background: #00ff00\"></body></html>";

class MainFormWebViewTest : public MainFormTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine_test::StartEngine(PathOf(L"cef_temp\\")));
    server_.AddFile("/activity.html", kPage);
    MainFormTest::SetUp();
  }

  void TearDown() override {
    // The browsers close with the window, and thread 0 counts them out.
    OnUi([this] {
      if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
    });
    EXPECT_TRUE(WaitOnUi([] { return qor_comp::CefManager::GetInstance()->openBrowserCount == 0; }, 30000))
        << qor_comp::CefManager::GetInstance()->openBrowserCount << " " << engine_test::Standin::OpenBrowsers();
    MainFormTest::TearDown();
    engine_test::StopEngine();
  }

  qor_comp::CefControl* WebView() { return dynamic_cast<qor_comp::CefControl*>(Find(L"webview")); }

  // The web view's middle in the window surface, as 0xRRGGBB (thread 0).
  uint32_t MiddleOfWebView() {
    const POINT middle = CentreOf(Find(L"webview"));
    ui::IRenderContext* surface = form_->GetRenderContext();
    GdiFlush();
    return reinterpret_cast<const uint32_t*>(surface->GetBits())[middle.y * surface->GetWidth() + middle.x] &
           0xFFFFFF;
  }

  test_servers::UpdateServiceServer server_;
};

TEST_F(MainFormWebViewTest, StaysHiddenUntilItsPageHasLoadedAndHidesWithoutAnAddress) {
  ASSERT_TRUE(Open());
  qor_comp::CefControl* view = nullptr;
  std::atomic<int> startsWhileShown{0}, starts{0};
  OnUi([&] {
    view = WebView();
    ASSERT_NE(view, nullptr) << "the engine paints off screen: the off-screen control";
    EXPECT_FALSE(view->IsVisible()) << "no address yet";
    // Not one of the window's callbacks: it sees the view as the page starts loading.
    view->AttachLoadStart([&, view] {
      ++starts;
      if (view->IsVisible()) ++startsWhileShown;
    });
  });
  ASSERT_NE(view, nullptr);
  context_.webViewBaseUrl.Set(server_.HostUrl(0) + "activity.html?x=1");
  Send(MSG_REFRESH_CONTENT);
  EXPECT_TRUE(WaitOnUi([&] { return view->IsVisible(); }, 30000)) << "shown once the page has loaded";
  EXPECT_EQ(starts.load(), 1);
  EXPECT_EQ(startsWhileShown.load(), 0) << "the view was shown before its load ended";
  OnUi([&] { EXPECT_EQ(view->url().ToString(), server_.HostUrl(0) + "activity.html?x=1&lang=en"); });
  // The page, blended at the view's alpha of 254 over the window's background, where the skin
  // puts the web view.
  uint32_t middle = 0;
  EXPECT_TRUE(WaitOnUi(
      [&] {
        middle = MiddleOfWebView();
        return (middle >> 8 & 0xFF) >= 0xF0 && (middle >> 16) <= 0x10 && (middle & 0xFF) <= 0x10;
      },
      30000))
      << std::hex << middle;

  context_.webViewBaseUrl.Set("");
  Send(MSG_REFRESH_CONTENT);
  OnUi([&] { EXPECT_FALSE(view->IsVisible()) << "no address: hidden again"; });
}

TEST_F(MainFormWebViewTest, AnActivityPageShowsItsDeveloperToolsInTheSecondView) {
  context_.activityUrl = server_.HostUrl(0) + "activity.html";
  ASSERT_TRUE(Open());
  qor_comp::CefControl* view = nullptr;
  OnUi([&] {
    view = WebView();
    ASSERT_NE(view, nullptr);
    EXPECT_NE(dynamic_cast<qor_comp::CefControl*>(Find(L"webview_debug")), nullptr);
  });
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(WaitOnUi([&] { return view->IsVisible() && view->IsDevToolsAttached(); }, 30000));
  OnUi([&] { EXPECT_EQ(view->url().ToString(), server_.HostUrl(0) + "activity.html") << "no language added"; });
}

// The page in the player's language: the gate's address with the language code, shown in the
// web view's place whatever the language does to the rest of the window (a screenshot of each for
// people to look at).
struct WebViewLanguage {
  const char* code;
  const wchar_t* face;  // a face of the test machine with the language's script
};

class MainFormWebViewLanguageTest : public MainFormWebViewTest, public testing::WithParamInterface<WebViewLanguage> {};

TEST_P(MainFormWebViewLanguageTest, ShowsThePageForThePlayersLanguage) {
  const std::string code = GetParam().code;
  OnUi([&] {
    SystemFontFaces = {GetParam().face, GetParam().face, GetParam().face};
    context_.settings.Update([&](LauncherSettings& s) { s.languageCode = code; });
    context_.SwitchUiLanguage(std::wstring(code.begin(), code.end()));
  });
  context_.webViewBaseUrl.Set(server_.HostUrl(0) + "activity.html?x=1");
  ASSERT_TRUE(Open());
  qor_comp::CefControl* view = nullptr;
  OnUi([&] { view = WebView(); });
  ASSERT_NE(view, nullptr);
  uint32_t middle = 0;
  EXPECT_TRUE(WaitOnUi(
      [&] {
        middle = view->IsVisible() ? MiddleOfWebView() : 0;
        return (middle >> 8 & 0xFF) >= 0xF0 && (middle >> 16) <= 0x10 && (middle & 0xFF) <= 0x10;
      },
      30000))
      << std::hex << middle;
  OnUi([&] { EXPECT_EQ(view->url().ToString(), server_.HostUrl(0) + "activity.html?x=1&lang=" + code); });
  SaveScreenshot(OverBackground(Screenshot(), 0x202428), L"main_window_webview_" + std::wstring(code.begin(), code.end()) +
                                                             L".png");
}

INSTANTIATE_TEST_SUITE_P(Languages, MainFormWebViewLanguageTest,
                         testing::Values(WebViewLanguage{"en", L"WenQuanYi Micro Hei"},
                                         WebViewLanguage{"ar", L"DejaVu Sans"}, WebViewLanguage{"th", L"Loma"},
                                         WebViewLanguage{"ja", L"WenQuanYi Micro Hei"}),
                         [](const testing::TestParamInfo<WebViewLanguage>& info) { return std::string(info.param.code); });

}  // namespace
}  // namespace main_form_test

// The main window's web view with the stand-in engine running: hidden from set-up until its page
// has loaded, then the page in the web view's place of the window; hidden again when there is no
// address; the developer tools of an activity page in the second view; the gate's page loaded
// once whether the gate answers before, while or after the window is built.
#include <windows.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "app/context/main_window_messages.h"
#include "app/json/json_util.h"
#include "browser/cef_manager.h"
#include "browser/control/cef_control.h"
#include "browser/engine_test_kit.h"
#include "main_form_test_kit.h"
#include "servers/update_service_server.h"
#include "support/pump_messages.h"
#include "app/startup/fonts.h"
#include "runtime/thread_registry.h"
#include "update/download/download_manager.h"
#include "update/states/prepare_state.h"

namespace main_form_test {
namespace {

const char kPage[] =
    "<html><head><title>activity</title></head><body style=\"background: #00ff00\"></body></html>";

class MainFormWebViewTest : public MainFormTest {
 protected:
  MainFormWebViewTest() = default;
  explicit MainFormWebViewTest(LauncherContext& context) : MainFormTest(context) {}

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

// The launcher pass asks the gate while thread 0 builds the window: the page loads once, with the
// gate's address, whether the reply comes before the window is built, while it is being built or
// after. The window here works on the process's own context, as the launcher pass does.
enum class GateReplyComes { kBeforeTheWindow, kWhileTheWindowIsBuilt, kAfterTheWindow };

class MainFormGateWebViewTest : public MainFormWebViewTest, public testing::WithParamInterface<GateReplyComes> {
 protected:
  MainFormGateWebViewTest() : MainFormWebViewTest(LauncherContext::Instance()) {}

  void SetUp() override {
    MainFormWebViewTest::SetUp();
    context_.mainWindow = nullptr;
    context_.webViewBaseUrl.Set("");
    context_.gateUrls = {server_.HostUrl(0)};
    context_.ipAddress = "192.0.2.1";  // known: the pass asks the gate only
    // The download manager takes the gate hosts as the worker starts.
    threads_->RunOn(kWorkerThreadId, [this] { context_.ResetVersionState(); });
    const std::string others = "{\"DlcAddr\": \"http://127.0.0.1:9/\", \"ActivityAddr\": \"" +
                               server_.HostUrl(0) + "activity.html?x=1\"}";
    Json::Value reply;
    reply["Others"] = others;  // the options travel as a JSON text inside the reply
    const std::string body = FormatJsonText(reply);
    // Held until the test opens the gate.
    server_.SetHandler("/get/urls", [this, body](const test_servers::HttpRequest&) {
      std::unique_lock<std::mutex> hold(gateLock_);
      gateChanged_.wait(hold, [this] { return gateOpen_; });
      test_servers::HttpResponse response;
      response.body = body;
      return response;
    });
  }

  void TearDown() override {
    OpenGate();
    threads_->RunOn(kWorkerThreadId, [this] { context_.StopAll(); });
    // The shutdown leaves the process's download manager paused, which a fresh process's is not:
    // the main windows of the tests that follow would show their downloads paused.
    DownloadManager::Instance().paused = false;
    context_.gateUrls.clear();
    context_.webViewBaseUrl.Set("");
    MainFormWebViewTest::TearDown();
    context_.mainWindow = nullptr;
    context_.SetUiHooks(UiHooks());
    context_.SetStateMakers(PassStateMakers());
  }

  void OpenGate() {
    std::lock_guard<std::mutex> hold(gateLock_);
    gateOpen_ = true;
    gateChanged_.notify_all();
  }

  // The launcher pass on thread 1: its prepare state asks the gate and, once the reply is in,
  // has stored the web view's address.
  void StartLauncherPass() {
    nbase::PostTaskToThread(kWorkerThreadId, [this] {
      context_.ChangeState(std::make_unique<PrepareState>(kLauncherPass, CheckSuccessors()));
    });
  }

  std::vector<std::string> PageRequests() {
    std::vector<std::string> targets;
    for (const auto& request : server_.Requests())
      if (request.path == "/activity.html") targets.push_back(request.target);
    return targets;
  }

  std::mutex gateLock_;
  std::condition_variable gateChanged_;
  bool gateOpen_ = false;
};

TEST_P(MainFormGateWebViewTest, TheWebViewLoadsTheGatesPageOnce) {
  auto asked = [](const std::vector<test_servers::HttpRequest>& log) {
    for (const auto& request : log)
      if (request.path == "/get/urls") return true;
    return false;
  };
  switch (GetParam()) {
    case GateReplyComes::kBeforeTheWindow:
      OpenGate();
      StartLauncherPass();
      threads_->RunOn(kWorkerThreadId, [] {});  // the reply is handled
      ASSERT_TRUE(Open());
      break;
    case GateReplyComes::kWhileTheWindowIsBuilt:
      OpenGate();
      // Handled while thread 0 is busy building: its message to the window comes after the build.
      ASSERT_TRUE(Open([this] {
        StartLauncherPass();
        threads_->RunOn(kWorkerThreadId, [] {});
      }));
      break;
    case GateReplyComes::kAfterTheWindow:
      StartLauncherPass();
      ASSERT_TRUE(server_.WaitUntil(asked, 30000));
      ASSERT_TRUE(Open());
      OnUi([this] { EXPECT_FALSE(WebView()->IsVisible()) << "no address yet"; });
      OpenGate();
      break;
  }
  qor_comp::CefControl* view = nullptr;
  OnUi([&] { view = WebView(); });
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(WaitOnUi([&] { return view->IsVisible(); }, 30000)) << "shown once the page has loaded";

  // A later address, loaded on the content refresh: the engine fetches in order, so every load
  // asked for before it has been fetched once this one is.
  context_.webViewBaseUrl.Set(server_.HostUrl(0) + "activity.html?x=2");
  Send(MSG_REFRESH_CONTENT);
  const std::string later = "/activity.html?x=2&lang=en";
  EXPECT_TRUE(server_.WaitUntil(
      [&](const std::vector<test_servers::HttpRequest>& log) {
        for (const auto& request : log)
          if (request.target == later) return true;
        return false;
      },
      30000));
  EXPECT_EQ(PageRequests(), (std::vector<std::string>{"/activity.html?x=1&lang=en", later}));
}

INSTANTIATE_TEST_SUITE_P(Orders, MainFormGateWebViewTest,
                         testing::Values(GateReplyComes::kBeforeTheWindow, GateReplyComes::kWhileTheWindowIsBuilt,
                                         GateReplyComes::kAfterTheWindow),
                         [](const testing::TestParamInfo<GateReplyComes>& info) {
                           switch (info.param) {
                             case GateReplyComes::kBeforeTheWindow:
                               return std::string("ReplyBeforeTheWindow");
                             case GateReplyComes::kWhileTheWindowIsBuilt:
                               return std::string("ReplyWhileTheWindowIsBuilt");
                             default:
                               return std::string("ReplyAfterTheWindow");
                           }
                         });

// The page in the player's language: the gate's address with the language code, shown in the
// web view's place whatever the language does to the rest of the window (a screenshot of each for
// people to look at).
class MainFormWebViewLanguageTest : public MainFormWebViewTest, public testing::WithParamInterface<ScriptLanguage> {};

TEST_P(MainFormWebViewLanguageTest, ShowsThePageForThePlayersLanguage) {
  const std::string code = GetParam().code;
  UseLanguage(code, GetParam().face);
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

INSTANTIATE_TEST_SUITE_P(Languages, MainFormWebViewLanguageTest, testing::ValuesIn(FourScripts()), LanguageName);

}  // namespace
}  // namespace main_form_test

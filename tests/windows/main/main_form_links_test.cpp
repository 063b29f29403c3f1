// The link bar of the built-in skin: one button per community link of the presentation
// settings, which opens the link's address in the browser and reports the click.
#include <windows.h>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "app/context/main_window_messages.h"
#include "main_form_test_kit.h"
#include "reporting/usage_events.h"
#include "runtime/child_environment.h"
#include "support/dropped_usage_events.h"
#include "support/recording_browser.h"
#include "support/xdotool.h"
#include "ui/controls/button/button.h"
#include "ui/core/box/box.h"
#include "ui/core/image/state_images.h"
#include "ui/core/language/language_table.h"

namespace main_form_test {
namespace {

using testing_support::RecordingBrowser;
using testing_support::ClickThroughX;

// One button of the bar as the window built it.
struct LinkButton {
  std::string key;
  std::wstring image;
  std::wstring hotImage;
  std::wstring tooltip;
  RECT rect;
};

// The clicks the window reported, as the usage reporting receives them on the worker thread.
class ReportedClicks {
 public:
  ReportedClicks() {
    SetUsageEventHandler([this](const UsageEvent& event) {
      if (const auto* click = std::get_if<UiClickUsageEvent>(&event)) {
        std::lock_guard<std::mutex> hold(lock_);
        clicks_.push_back(click->uiType + "/" + click->action);
      }
    });
  }
  ~ReportedClicks() { DropUsageEvents(); }
  std::vector<std::string> All() const {
    std::lock_guard<std::mutex> hold(lock_);
    return clicks_;
  }

 private:
  mutable std::mutex lock_;
  std::vector<std::string> clicks_;
};

class LinkBarTest : public MainFormTest {
 protected:
  // The language the window opens in (the settings' language, as at the launcher's start).
  void OpenIn(const std::string& code, const std::wstring& wideCode) {
    OnUi([&] {
      context_.settings.Update([&](LauncherSettings& s) { s.languageCode = code; });
      context_.SwitchUiLanguage(wideCode);
    });
    ASSERT_TRUE(Open());
  }

  std::vector<LinkButton> Buttons() {
    std::vector<LinkButton> buttons;
    OnUi([&] {
      auto* bar = dynamic_cast<ui::Box*>(Find(L"jump_links"));
      for (ui::Control* child : bar->children()) {
        buttons.push_back({child->GetDataIdUtf8(), child->GetBkImageString(),
                           child->GetStateImage(ui::kStateImageBk, ui::kControlStateHot), child->GetToolTipText(),
                           child->GetPos()});
      }
    });
    return buttons;
  }

  std::wstring Text(const wchar_t* key) {
    std::wstring text;
    OnUi([&] { text = ui::LanguageTable::Instance().GetString(key); });
    return text;
  }

  // A real click (xdotool) on the bar's button with that key.
  void ClickLink(const std::string& key) {
    for (const LinkButton& button : Buttons()) {
      if (button.key != key) continue;
      const POINT at = ToScreen(POINT{(button.rect.left + button.rect.right) / 2, (button.rect.top + button.rect.bottom) / 2});
      ASSERT_TRUE(ClickThroughX(at));
      return;
    }
    FAIL() << "no link " << key;
  }

  bool WaitForClicks(const ReportedClicks& clicks, size_t count) {
    return WaitOnUi([&] { return clicks.All().size() >= count; });
  }
};

// The window in English and in Japanese.
class LinkBarLanguageTest : public LinkBarTest, public testing::WithParamInterface<const char*> {};

TEST_P(LinkBarLanguageTest, TheBarHoldsTheSettingsLinksInOrder) {
  const std::string code = GetParam();
  OpenIn(code, std::wstring(code.begin(), code.end()));
  const std::vector<LinkButton> buttons = Buttons();
  ASSERT_EQ(buttons.size(), 3u);
  const struct {
    const char* key;
    const wchar_t* image;
    const wchar_t* tooltip;
  } expected[] = {{"Forum_website", L"website", L"STRING_LINK_WEBSITE"},
                  {"Forum_community", L"community", L"STRING_LINK_COMMUNITY"},
                  {"FAQ", L"faq", L"STRING_LINK_FAQ"}};
  for (size_t i = 0; i < buttons.size(); ++i) {
    SCOPED_TRACE(buttons[i].key);
    EXPECT_EQ(buttons[i].key, expected[i].key);
    EXPECT_EQ(buttons[i].image, std::wstring(L"../menu/link_") + expected[i].image + L"_normal.png");
    EXPECT_EQ(buttons[i].hotImage, std::wstring(L"../menu/link_") + expected[i].image + L"_hot.png");
    EXPECT_FALSE(buttons[i].tooltip.empty());
    EXPECT_EQ(buttons[i].tooltip, Text(expected[i].tooltip));
    // Sized by their 44 x 44 images, side by side from the left.
    EXPECT_EQ(buttons[i].rect.right - buttons[i].rect.left, 44);
    EXPECT_EQ(buttons[i].rect.bottom - buttons[i].rect.top, 44);
    if (i > 0) {
      EXPECT_GT(buttons[i].rect.left, buttons[i - 1].rect.left);
    }
  }
  // Each language has its own addresses.
  OnUi([&] { EXPECT_EQ(context_.linkUrls.at("FAQ"), "https://support.tolv-launcher.example/" + code + "/faq"); });
}

INSTANTIATE_TEST_SUITE_P(Languages, LinkBarLanguageTest, testing::Values("en", "ja"));

TEST_F(LinkBarTest, AClickOpensTheLinkInTheBrowserAndIsReported) {
  RecordingBrowser browser(PathOf(L""));
  ASSERT_TRUE(browser.ready());
  ReportedClicks clicks;
  ASSERT_TRUE(Open());
  ClickLink("Forum_community");
  ASSERT_TRUE(browser.WaitForUrls(1));
  ClickLink("FAQ");
  ASSERT_TRUE(browser.WaitForUrls(2));
  EXPECT_EQ(browser.Urls(), (std::vector<std::string>{"https://community.tolv-launcher.example/en/",
                                                      "https://support.tolv-launcher.example/en/faq"}));
  ASSERT_TRUE(WaitForClicks(clicks, 2));
  EXPECT_EQ(clicks.All(), (std::vector<std::string>{"community/community", "community/FAQ"}));
}

// The player's PATH and ComSpec, as this program got them: taken before any test runs (the web
// view's tests start the browser engine, which changes both for the rest of the process).
const std::string kPlayersPath = [] {
  const std::wstring path = nbase::EnvironmentValue(L"PATH");
  return std::string(path.begin(), path.end());
}();
const std::string kPlayersComSpec = [] {
  const std::wstring comSpec = nbase::EnvironmentValue(L"ComSpec");
  return std::string(comSpec.begin(), comSpec.end());
}();

// The browser engine's start-up puts its folder first on PATH and points ComSpec at its stand-in
// for this process only; the player's browser gets both as they were.
TEST_F(LinkBarTest, TheBrowserGetsThePlayersPathAndComSpec) {
  ASSERT_FALSE(kPlayersPath.empty());
  ASSERT_FALSE(kPlayersComSpec.empty());
  RecordingBrowser browser(PathOf(L""));
  ASSERT_TRUE(browser.ready());
  ASSERT_TRUE(Open());
  const std::wstring path = nbase::EnvironmentValue(L"PATH");
  const std::wstring comSpec = nbase::EnvironmentValue(L"ComSpec");
  nbase::SetProcessOnlyEnvironment(L"path", L"C:\\engine\\cef;" + path);
  nbase::SetProcessOnlyEnvironment(L"ComSpec", L"C:\\engine\\cef\\dummy_cmd.exe");
  ClickLink("FAQ");
  const bool opened = browser.WaitForUrls(1);
  SetEnvironmentVariableW(L"PATH", path.c_str());
  SetEnvironmentVariableW(L"ComSpec", comSpec.c_str());
  ASSERT_TRUE(opened);
  const std::vector<RecordingBrowser::Environment> environments = browser.Environments();
  ASSERT_EQ(environments.size(), 1u);
  EXPECT_EQ(environments[0].path, kPlayersPath);
  EXPECT_EQ(environments[0].comSpec, kPlayersComSpec);
}

TEST_F(LinkBarTest, ALinkWithoutAnAddressOpensNothingAndIsStillReported) {
  RecordingBrowser browser(PathOf(L""));
  ASSERT_TRUE(browser.ready());
  ReportedClicks clicks;
  OnUi([this] { context_.linkUrls.erase("Forum_website"); });
  ASSERT_TRUE(Open());
  ClickLink("Forum_website");
  ASSERT_TRUE(WaitForClicks(clicks, 1));
  ClickLink("FAQ");
  ASSERT_TRUE(browser.WaitForUrls(1));
  EXPECT_EQ(browser.Urls(), std::vector<std::string>{"https://support.tolv-launcher.example/en/faq"});
  ASSERT_TRUE(WaitForClicks(clicks, 2));
  EXPECT_EQ(clicks.All(), (std::vector<std::string>{"community/website", "community/FAQ"}));
}

TEST_F(LinkBarTest, ALanguageChangeRebuildsTheBarFromTheSettingsLinks) {
  ASSERT_TRUE(Open());
  ASSERT_EQ(Buttons().size(), 3u);
  // The list as the presentation settings left it, with images only by plain skin file name.
  OnUi([this] {
    context_.jumpLinks = {{"../menu/link_faq_normal.png", "../menu/link_faq_hot.png", "STRING_LINK_FAQ", "FAQ"},
                          {"C:\\windows\\x.png", "../../../x.png", "", "Forum_other"}};
  });
  EXPECT_EQ(Send(MSG_LANGUAGE_CHANGED), 0);
  Settle();
  const std::vector<LinkButton> buttons = Buttons();
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0].key, "FAQ");
  EXPECT_EQ(buttons[1].key, "Forum_other");
  EXPECT_EQ(buttons[1].image, L"");
  EXPECT_EQ(buttons[1].hotImage, L"");
  EXPECT_EQ(buttons[1].tooltip, L"");
}

}  // namespace
}  // namespace main_form_test

// The version page's user-agreement and privacy links as a publisher's presentation settings give
// them, in a resources.zip beside the launcher: a link shows only when it has a web address to
// open, and the "About" group with its note only while it holds a link; a shown link opens its
// address in the browser.
#include <windows.h>

#include <gtest/gtest.h>

#include <json/json.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/json/json_util.h"
#include "setting_form_kit.h"
#include "support/recording_browser.h"
#include "support/skinned_ui.h"
#include "support/test_paths.h"
#include "ui/controls/list/list_box.h"

namespace settings_test {
namespace {

constexpr char kSettingsItem[] = "resources/themes/default/common_config.json";

struct LinkCase {
  const char* name;
  // The presentation settings' "Service" and "Privacy" members; null leaves the built-in one.
  const char* service;
  const char* privacy;
  bool agreementShown;
  bool privacyShown;
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

class SettingLinksTest : public SettingFormTest, public testing::WithParamInterface<LinkCase> {
 protected:
  void SetUp() override {
    std::map<std::string, std::string> items;
    ASSERT_TRUE(testing_support::ReadBuiltSkinItems(items));
    Json::Value root;
    std::string error;
    ASSERT_TRUE(ParseJsonText(items[kSettingsItem], root, error)) << error;
    if (GetParam().service) {
      ASSERT_TRUE(ParseJsonText(GetParam().service, root["Service"], error)) << error;
    }
    if (GetParam().privacy) {
      ASSERT_TRUE(ParseJsonText(GetParam().privacy, root["Privacy"], error)) << error;
    }
    ASSERT_TRUE(testing_support::WriteSkinArchive(skin_.Join(L"resources.zip"), {{kSettingsItem, FormatJsonText(root)}}));
    SettingFormTest::SetUp();
  }

  std::wstring SkinArchive() const override { return skin_.Join(L"resources.zip"); }

  bool Shown(const wchar_t* name) {
    return OnUiValue<bool>([&] { return Control(name) && Control(name)->IsVisible(); });
  }

  testing_support::TempDir skin_;
};

TEST_P(SettingLinksTest, ALinkShowsOnlyWithAnAddressAndOpensIt) {
  const LinkCase& c = GetParam();
  testing_support::RecordingBrowser browser(PathOf(L""));
  ASSERT_TRUE(browser.ready());
  ASSERT_TRUE(Open());
  ASSERT_NE(OpenRecording(), nullptr);
  EXPECT_EQ(Shown(L"btn_agreement"), c.agreementShown);
  EXPECT_EQ(Shown(L"btn_privacy"), c.privacyShown);
  EXPECT_EQ(Shown(L"vbox_about"), c.agreementShown || c.privacyShown);
  // The version page still scrolls to its top.
  EXPECT_GE(OnUiValue<int>([this] { return static_cast<int>(settings_->pageList()->GetScrollRange().cy); }),
            PageTop(2));

  std::vector<std::string> expected;
  if (c.agreementShown) {
    ASSERT_TRUE(ClickOn(L"btn_agreement"));
    expected.push_back("https://terms.tolv-launcher.example/en/");
    ASSERT_TRUE(browser.WaitForUrls(expected.size()));
  }
  if (c.privacyShown) {
    ASSERT_TRUE(ClickOn(L"btn_privacy"));
    expected.push_back("https://privacy.tolv-launcher.example/en/");
    ASSERT_TRUE(browser.WaitForUrls(expected.size()));
  }
  EXPECT_EQ(browser.Urls(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, SettingLinksTest,
    testing::Values(
        LinkCase{"built_in_without_addresses", nullptr, nullptr, false, false},
        LinkCase{"both_by_language", R"({"en": "https://terms.tolv-launcher.example/en/"})",
                 R"({"en": "https://privacy.tolv-launcher.example/en/", "ja": "https://privacy.tolv-launcher.example/ja/"})",
                 true, true},
        LinkCase{"agreement_only", R"("https://terms.tolv-launcher.example/en/")", nullptr, true, false},
        LinkCase{"privacy_only_the_agreement_not_a_web_address", R"("C:\\Windows\\notepad.exe")",
                 R"("https://privacy.tolv-launcher.example/en/")", false, true},
        LinkCase{"neither_a_web_address", R"("file:///C:/terms.html")", R"({"ja": "https://privacy.tolv-launcher.example/ja/"})",
                 false, false}),
    [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace settings_test

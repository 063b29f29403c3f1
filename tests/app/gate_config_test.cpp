// setting.json and extra_config.txt as the start-up load reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/context/launcher_context.h"
#include "support/context_fixture.h"

namespace {

using GateConfigTest = WorkingFolderTest;
using Strings = std::vector<std::string>;

TEST_F(GateConfigTest, ReadsEveryKeyInItsForm) {
  WriteFile(L"save\\setting.json", R"({
    // the publisher's test deployment
    "GateKey": 123,
    "GateURLs": ["https://a/", "https://b/"],
    "QaGate": 1,
    "DlcURLs": "https://dlc/",
    "ActivityURL": "https://activity/",
    "RefreshInterval": 2.9,
    "UpdateInterval": 100,
    "TrackURL": "https://track/",
    "AttributionURL": "http://127.0.0.1:8080/v1/adjust",
    "IpEchoURL": "http://127.0.0.1:8080/ip",
    "DisableAutoEnterGame": true,
    "Unknown": {"x": 1},
  })");
  LauncherContext context;
  context.LoadGateSettings();
  EXPECT_EQ(context.gateKey, "123");
  EXPECT_EQ(context.gateUrls, (Strings{"https://a/", "https://b/"}));
  EXPECT_TRUE(context.qaGate);
  EXPECT_EQ(context.dlcUrls, (Strings{"https://dlc/"}));
  EXPECT_EQ(context.activityUrl, "https://activity/");
  EXPECT_EQ(context.refreshInterval, 2);
  EXPECT_EQ(context.updateInterval, 100);
  EXPECT_EQ(context.trackUrl, "https://track/");
  EXPECT_EQ(context.attributionUrl, "http://127.0.0.1:8080/v1/adjust");
  EXPECT_EQ(context.ipEchoUrl, "http://127.0.0.1:8080/ip");
  EXPECT_TRUE(context.disableAutoEnterGame);
}

TEST_F(GateConfigTest, ValuesThatCannotBeConvertedLeaveTheirDefaults) {
  WriteFile(L"save\\setting.json", R"({"GateKey": {"a": 1}, "GateURLs": [], "QaGate": 0.0,
    "DlcURLs": ["x", {"y": 1}, "", 5], "RefreshInterval": "10", "UpdateInterval": 1e12,
    "DisableAutoEnterGame": "yes", "TrackURL": null, "ActivityURL": [1]})");
  LauncherContext context;
  context.LoadGateSettings();
  EXPECT_EQ(context.gateKey, "");
  EXPECT_TRUE(context.gateUrls.empty());
  EXPECT_FALSE(context.qaGate);
  EXPECT_EQ(context.dlcUrls, (Strings{"x", "", "5"}));
  EXPECT_EQ(context.refreshInterval, 0);
  EXPECT_EQ(context.updateInterval, 0);
  EXPECT_FALSE(context.disableAutoEnterGame);
  EXPECT_EQ(context.trackUrl, "");
  EXPECT_EQ(context.activityUrl, "");
}

TEST_F(GateConfigTest, DocumentsThatAreNotObjectsSetNothing) {
  for (const char* text : {"null", "[1,2]", "\"GateKey\"", "{\"GateKey\": ", "", "\xEF\xBB\xBF{"}) {
    WriteFile(L"save\\setting.json", text);
    LauncherContext context;
    context.LoadGateSettings();
    EXPECT_EQ(context.gateKey, "") << text;
    EXPECT_TRUE(context.gateUrls.empty()) << text;
  }
}

TEST_F(GateConfigTest, ExtraConfigTakesOnlyAText) {
  LauncherContext context;
  EXPECT_FALSE(context.LoadExtraConfig());
  WriteFile(L"save\\extra_config.txt", R"({"install_package_type": 5})");
  EXPECT_TRUE(context.LoadExtraConfig());
  EXPECT_EQ(context.installPackageType, "");
  WriteFile(L"save\\extra_config.txt", R"({"install_package_type": "steam",})");
  EXPECT_TRUE(context.LoadExtraConfig());
  EXPECT_EQ(context.installPackageType, "steam");
  WriteFile(L"save\\extra_config.txt", "{not json");
  EXPECT_FALSE(context.LoadExtraConfig());
}

TEST_F(GateConfigTest, HugeAndDeeplyNestedFilesAreRefusedWithoutHarm) {
  WriteFile(L"save\\setting.json", std::string(200000, '[') + std::string(200000, ']'));
  LauncherContext context;
  context.LoadGateSettings();
  EXPECT_TRUE(context.gateUrls.empty());
  std::string huge = "{\"GateKey\": \"" + std::string(3 * 1024 * 1024, 'k') + "\"}";
  WriteFile(L"save\\setting.json", huge);
  context.LoadGateSettings();
  EXPECT_EQ(context.gateKey, "");
}

}  // namespace

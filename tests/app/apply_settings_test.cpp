// The settings window's save: what is stored, written to the registry and reported.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/context/launcher_context.h"
#include "app/registry/registry.h"
#include "support/app_threads.h"
#include "support/context_fixture.h"
#include "reporting/usage_events.h"
#include "runtime/module_path.h"
#include "support/dropped_usage_events.h"

namespace {

const wchar_t kRunKey32[] = L"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// The Run value "ZULLauncher" wherever the settings wrote it; "" when there is none.
std::wstring RunValue() {
  for (const wchar_t* path : {kRunKey32, kRunKey}) {
    RegistryKey key;
    if (!key.Open(HKEY_LOCAL_MACHINE, path, KEY_READ)) continue;
    wchar_t value[MAX_PATH] = {};
    DWORD size = sizeof(value) - sizeof(wchar_t);
    if (RegQueryValueExW(key.get(), L"ZULLauncher", nullptr, nullptr, reinterpret_cast<BYTE*>(value),
                         &size) == ERROR_SUCCESS)
      return value;
  }
  return L"";
}

class ApplySettingsTest : public WorkingFolderTest {
 protected:
  void SetUp() override {
    WorkingFolderTest::SetUp();
    SetUsageEventHandler([this](const UsageEvent& event) {
      if (auto* setting = std::get_if<SettingUsageEvent>(&event)) events_.push_back(*setting);
    });
  }
  void TearDown() override {
    DropUsageEvents();
    WorkingFolderTest::TearDown();
  }

  // Applies the copy on thread 0 and returns the setting events that reached thread 1.
  std::vector<SettingUsageEvent> Apply(const LauncherSettings& copy) {
    threads_.RunOn(0, [&] { context_.ApplySettings(copy); });
    threads_.Drain();
    std::vector<SettingUsageEvent> events;
    threads_.RunOn(1, [&] { events.swap(events_); });
    return events;
  }

  AppThreads threads_;
  LauncherContext context_;
  std::vector<SettingUsageEvent> events_;  // thread 1
};

TEST_F(ApplySettingsTest, IdenticalCopyWritesAndReportsNothing) {
  EXPECT_TRUE(Apply(context_.settings.Get()).empty());
  EXPECT_FALSE(Exists(L"save\\EnvConfig.json"));
}

TEST_F(ApplySettingsTest, CloseBehaviourAloneIsSavedAndReported) {
  LauncherSettings copy = context_.settings.Get();
  copy.closeToHide = true;
  std::vector<SettingUsageEvent> events = Apply(copy);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].closeSet, "1");
  EXPECT_EQ(events[0].autostart, "");
  EXPECT_EQ(events[0].updateSpeedLimit, 0);
  EXPECT_EQ(events[0].preDownloadSpeedLimit, 0);
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), WriteEnvConfig(copy));

  copy.closeToHide = false;
  EXPECT_EQ(Apply(copy).at(0).closeSet, "2");
}

TEST_F(ApplySettingsTest, LanguageAndLimitsAreTakenAndReported) {
  LauncherSettings copy = context_.settings.Get();
  copy.languageType = 15;
  copy.languageCode = "stale";
  copy.downloadLimit = true;
  copy.downloadSpeed = 1024;
  copy.predlcSpeed = 512;  // its switch stays off: reported as 0
  std::vector<SettingUsageEvent> events = Apply(copy);
  LauncherSettings applied = context_.settings.Get();
  EXPECT_EQ(applied.languageCode, "de");
  EXPECT_EQ(applied.predlcSpeed, 512);
  EXPECT_TRUE(context_.languageChanged);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].closeSet, "");
  EXPECT_EQ(events[0].updateSpeedLimit, 1024);
  EXPECT_EQ(events[0].preDownloadSpeedLimit, 0);
}

TEST_F(ApplySettingsTest, StartWithWindowsWritesAndRemovesTheRunValue) {
  LauncherSettings copy = context_.settings.Get();
  copy.automaticStart = true;
  EXPECT_EQ(Apply(copy).at(0).autostart, "1");
  EXPECT_TRUE(context_.settings.Get().automaticStart);
  // Quoted: Windows reads the value as a command line, and the folder may hold a blank.
  EXPECT_EQ(RunValue(), L"\"" + nbase::ModuleFileName(nullptr) + L"\"");

  // A value that already holds the path is kept as it is.
  LauncherContext second;
  second.ApplySettings(copy);
  EXPECT_TRUE(second.settings.Get().automaticStart);
  threads_.Drain();
  threads_.RunOn(1, [this] { events_.clear(); });

  copy.automaticStart = false;
  EXPECT_EQ(Apply(copy).at(0).autostart, "0");
  EXPECT_FALSE(context_.settings.Get().automaticStart);
  EXPECT_EQ(RunValue(), L"");
}

}  // namespace

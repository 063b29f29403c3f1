// The texts of the game panel's pages as the player reads them: sizes, percentages (the sign
// first in Turkish), speed and time left, formatted from the worker's numbers.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/versions/version_text.h"
#include "game_panel_kit.h"
#include "ui/controls/progress/progress.h"
#include "ui/core/language/language_table.h"
#include "update/download/download_manager.h"
#include "windows/asset_tabs/asset_texts.h"
#include "windows/asset_tabs/tab_asset_download.h"

namespace {

using asset_tabs_test::GamePanelTest;
using MainComponents::kGamePageDownload;

TEST(FormatByteSize, FollowsTheThresholdsOfKilobytesMegabytesAndGigabytes) {
  const struct {
    uint64_t bytes;
    const wchar_t* expected;
  } cases[] = {
      {0, L"0.00KB"},           {1023, L"1.00KB"},           {1048575, L"1024.00KB"},
      {1048576, L"1.00M"},      {1073741823, L"1024.00M"},   {1073741824, L"1.00G"},
      {5000000000ull, L"4.66G"}, {1099511627776ull, L"1024.00G"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatByteSize(c.bytes), c.expected) << c.bytes;
}

// The download page makes a text again only when its numbers as shown change: values whose
// shown numbers are equal must print the same, and values that print the same (not exactly
// halfway between two) must have equal shown numbers, or every report would still be formatted.
TEST(FormatByteSize, EqualShownSizesAreEqualTexts) {
  const uint64_t starts[] = {0, 120, 1048000, 1048576 - 300, 1073741824 - 300, 5000000000ull, 1ull << 40};
  for (uint64_t start : starts) {
    for (uint64_t bytes = start; bytes < start + 600; ++bytes) {
      const bool same_key = ShowByteSize(bytes) == ShowByteSize(bytes + 1);
      const bool same_text = FormatByteSize(bytes) == FormatByteSize(bytes + 1);
      if (same_key) EXPECT_TRUE(same_text) << bytes;
      if (same_text && !ShowByteSize(bytes).quotient.halfway && !ShowByteSize(bytes + 1).quotient.halfway) {
        EXPECT_TRUE(same_key) << bytes;
      }
    }
  }
  EXPECT_TRUE(ShowByteSize(128).quotient.halfway);  // 0.125 KB
}

TEST(DownloadPercentText, EqualShownPercentagesAreEqualTexts) {
  const int64_t total = 5000000000;
  for (int64_t done = 1073741824; done < 1073741824 + 2000000; done += 4999) {
    const int64_t next = done + 4999;
    if (MainComponents::ShowDownloadPercent(done, total) == MainComponents::ShowDownloadPercent(next, total)) {
      EXPECT_EQ(MainComponents::DownloadPercentText(done, total, 0), MainComponents::DownloadPercentText(next, total, 0))
          << done;
    }
  }
}

class PageTextsTest : public LauncherSkinTest {};

TEST_F(PageTextsTest, PercentagesSizesSpeedsAndTimesAsTable) {
  const struct {
    int64_t done, total;
    int language;
    const wchar_t* expected;
  } percents[] = {
      {1073741824, 5000000000, 0, L"21.47% (1.00G/4.66G)"},
      {1073741824, 5000000000, 10, L"%21.47 (1.00G/4.66G)"},
      {0, 1048575, 0, L"0.00% (0.00KB/1024.00KB)"},
      {0, 1048575, 10, L"%0.00 (0.00KB/1024.00KB)"},
      {1048576, 1048576, 13, L"100.00% (1.00M/1.00M)"},
  };
  for (const auto& c : percents) {
    EXPECT_EQ(MainComponents::DownloadPercentText(c.done, c.total, c.language), c.expected) << c.language;
  }
  EXPECT_EQ(MainComponents::DownloadTimeText(3725), L"Time remaining: 01:02:05");
  EXPECT_EQ(MainComponents::DownloadTimeText(360000), L"Time remaining: 100:00:00");
  EXPECT_EQ(MainComponents::DownloadSpeedText(1048575), L"Download speed: 1024.00KB/S");
  EXPECT_EQ(MainComponents::DownloadSpeedText(1572864), L"Download speed: 1.50M/S");
}

TEST_F(PageTextsTest, ATranslationIsNeverUsedAsAFormat) {
  // A downloaded skin's translation with conversions of its own: only "%ls" is filled.
  ui::LanguageTable::Instance().SetOverride(L"STRING_DOWNLOAD_TIME", L"%s%n%d%x left: %ls %%");
  EXPECT_EQ(MainComponents::DownloadTimeText(61), L"00:01:01%n%d%x left: 00:01:01 %");
}

TEST_F(PageTextsTest, TurkishTranslationsTakeTheSignFirstPercentage) {
  SwitchLanguage(L"tr");
  const std::wstring text =
      MainComponents::FormatLanguageText(L"STRING_DOWNLOAD_ASSET", MainComponents::DownloadPercentText(1073741824, 5000000000, 10));
  EXPECT_NE(text.find(L"%21.47 (1.00G/4.66G)"), std::wstring::npos) << text.c_str();
  EXPECT_EQ(text.find(L"%ls"), std::wstring::npos);
}

// The download page inside the panel, fed as the main window feeds it.
class DownloadPageTest : public GamePanelTest {
 protected:
  void SetUp() override {
    GamePanelTest::SetUp();
    Publish(kDownloadFilesStateId, kGamePass);
    panel_->UpdateGameButton();
    ASSERT_NE(page(), nullptr);
  }
  MainComponents::TabAssetDownload* page() { return panel_->ShownDownloadPage(); }
  double BarValue() { return dynamic_cast<ui::Progress*>(Find(L"progress"))->GetValue(); }
};

TEST_F(DownloadPageTest, ShowsTheWorkersNumbersInEachPassAndLanguage) {
  const struct {
    const char* name;
    UpdateMode mode;
    int language;
    const wchar_t* info;
  } cases[] = {
      {"game pass", kGamePass, 0, L"Downloading game resources: 21.47% (1.00G/4.66G)"},
      {"launcher pass", kLauncherPass, 0, L"Update Launcher: 21.47% (1.00G/4.66G)"},
      {"Turkish index", kGamePass, 10, L"Downloading game resources: %21.47 (1.00G/4.66G)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Publish(kDownloadFilesStateId, c.mode);
    SetLanguageIndex(c.language);
    panel_->OnDownloadProgress(5000000000, 1073741824);
    EXPECT_EQ(LabelText(L"text_download_info"), c.info);
    EXPECT_NEAR(BarValue(), 21.47, 0.01);
  }
  panel_->OnDownloadSpeed(3725, 1048575);
  EXPECT_EQ(LabelText(L"text_download_speed"), L"Download speed: 1024.00KB/S");
  EXPECT_EQ(LabelText(L"text_download_time"), L"Time remaining: 01:02:05");
  panel_->OnDownloadSpeed(360000, 1048576);
  EXPECT_EQ(LabelText(L"text_download_time"), L"Time remaining: 100:00:00");
  EXPECT_EQ(LabelText(L"text_download_speed"), L"Download speed: 1.00M/S");
}

// A report that shows the same numbers keeps the text; a new translation or new numbers make it
// again.
TEST_F(DownloadPageTest, MakesATextAgainWhenItsNumbersOrItsTranslationChange) {
  panel_->OnDownloadProgress(5000000000, 1073741824);
  panel_->OnDownloadSpeed(3725, 1048575);
  panel_->OnDownloadProgress(5000000000, 1073741824 + 1000);  // 21.47% and 1.00G still
  EXPECT_EQ(LabelText(L"text_download_info"), L"Downloading game resources: 21.47% (1.00G/4.66G)");
  ui::LanguageTable::Instance().SetOverride(L"STRING_DOWNLOAD_ASSET", L"Fetching: %ls");
  ui::LanguageTable::Instance().SetOverride(L"STRING_DOWNLOAD_SPEED", L"Rate: %ls/S");
  ui::LanguageTable::Instance().SetOverride(L"STRING_DOWNLOAD_TIME", L"Left: %ls");
  panel_->OnDownloadSpeed(3725, 1048575);
  EXPECT_EQ(LabelText(L"text_download_info"), L"Fetching: 21.47% (1.00G/4.66G)");
  EXPECT_EQ(LabelText(L"text_download_speed"), L"Rate: 1024.00KB/S");
  EXPECT_EQ(LabelText(L"text_download_time"), L"Left: 01:02:05");
  panel_->OnDownloadProgress(5000000000, 1074000000);
  EXPECT_EQ(LabelText(L"text_download_info"), L"Fetching: 21.48% (1.00G/4.66G)");
  // Selected again, the page shows its waiting texts; the next report writes the numbers anew.
  panel_->UpdateGameButton();
  ASSERT_EQ(LabelText(L"text_download_info"), L" ");
  panel_->OnDownloadProgress(5000000000, 1074000000);
  panel_->OnDownloadSpeed(3725, 1048575);
  EXPECT_EQ(LabelText(L"text_download_info"), L"Fetching: 21.48% (1.00G/4.66G)");
  EXPECT_EQ(LabelText(L"text_download_speed"), L"Rate: 1024.00KB/S");
  EXPECT_EQ(LabelText(L"text_download_time"), L"Left: 01:02:05");
}

TEST_F(DownloadPageTest, DropsAReportWithMoreDoneThanTotalAndShowsAnEmptyJobAsComplete) {
  panel_->OnDownloadProgress(2048, 1024);
  panel_->OnDownloadProgress(1024, 4096);
  EXPECT_EQ(page()->total(), 2048);
  EXPECT_EQ(page()->done(), 1024);
  EXPECT_DOUBLE_EQ(BarValue(), 50.0);
  panel_->OnDownloadProgress(0, 0);
  EXPECT_DOUBLE_EQ(BarValue(), 100.0);
}

TEST_F(DownloadPageTest, TheWaitingTextsComeBackOnSelectionUnlessPaused) {
  panel_->OnDownloadProgress(5000000000, 1073741824);
  panel_->OnDownloadSpeed(3725, 1048575);
  panel_->UpdateGameButton();
  EXPECT_EQ(LabelText(L"text_download_info"), L" ");
  EXPECT_EQ(LabelText(L"text_download_speed"), L"");
  EXPECT_EQ(LabelText(L"text_download_time"), L"Resources loading, please wait...");

  // Paused: no reports come, so the last numbers are shown again; the speed reads zero and the
  // time left is unknown while paused.
  threads_->RunOn(1, [] { DownloadManager::Instance().paused = true; });
  panel_->OnDownloadPaused(1);
  EXPECT_EQ(LabelText(L"text_download_speed"), L"Download speed: 0.00KB/S");
  panel_->UpdateGameButton();
  EXPECT_EQ(ButtonTextId(), L"STRING_DLC_PAUSED");
  EXPECT_EQ(LabelText(L"text_download_info"), L"Downloading game resources: 21.47% (1.00G/4.66G)");
  EXPECT_EQ(LabelText(L"text_download_speed"), L"Download speed: 0.00KB/S");
  EXPECT_EQ(LabelText(L"text_download_time"), L"Time remaining: --:--:--");
  EXPECT_NE(Find(L"btn_download_ctrl")->GetStateImage(0, ui::kControlStateNormal).find(L"btn_continue"),
            std::wstring::npos);
}

// No countdown that stands still: paused, and after a resume until the next speed report, the
// time left is unknown; a report without a speed tells no time either.
TEST_F(DownloadPageTest, TheTimeLeftIsUnknownWhilePausedAndUntilTheFirstSpeedAfterAResume) {
  panel_->OnDownloadSpeed(3725, 1048575);
  ASSERT_EQ(LabelText(L"text_download_time"), L"Time remaining: 01:02:05");
  panel_->OnDownloadPaused(1);
  EXPECT_EQ(LabelText(L"text_download_time"), L"Time remaining: --:--:--");
  EXPECT_EQ(LabelText(L"text_download_speed"), L"Download speed: 0.00KB/S");
  panel_->OnDownloadPaused(0);
  EXPECT_EQ(LabelText(L"text_download_time"), L"Time remaining: --:--:--");
  EXPECT_EQ(LabelText(L"text_download_speed"), L"");
  panel_->OnDownloadSpeed(100, 2048);
  EXPECT_EQ(LabelText(L"text_download_time"), L"Time remaining: 00:01:40");
  EXPECT_EQ(LabelText(L"text_download_speed"), L"Download speed: 2.00KB/S");
  panel_->OnDownloadSpeed(0, 0);
  EXPECT_EQ(LabelText(L"text_download_time"), L"Time remaining: --:--:--");
}

TEST_F(DownloadPageTest, ACheckOnTheDownloadPageHidesThePauseButtonAndShowsItsPercent) {
  panel_->ShowCheckProgress(0, 64);
  EXPECT_DOUBLE_EQ(BarValue(), 64.0);
  EXPECT_TRUE(WaitFor([this] { return !Find(L"btn_download_ctrl")->IsVisible(); }));
}

TEST_F(GamePanelTest, TheCheckPageCountsFilesFromBothHalvesOfWparam) {
  Publish(kCheckVersionStateId, kGamePass);
  panel_->UpdateGameButton();
  ASSERT_NE(panel_->ShownCheckPage(), nullptr);
  panel_->ShowCheckProgress(MAKELONG(12, 345), 40);
  EXPECT_EQ(LabelText(L"text_check_asset"), L"(12/345)");
  EXPECT_DOUBLE_EQ(dynamic_cast<ui::Progress*>(Find(L"progress"))->GetValue(), 40.0);
  panel_->ShowCheckProgress(0, 75);
  EXPECT_EQ(LabelText(L"text_check_asset"), L"");
}

}  // namespace

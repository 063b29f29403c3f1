// How the pre-download panel writes its numbers, and where the hover popup goes.
#include <gtest/gtest.h>

#include "app/versions/version_text.h"
#include "windows/predownload/predlc_popup_form.h"
#include "windows/predownload/predlc_texts.h"

namespace {

TEST(PreDlcTextsTest, ByteSizesSwitchUnitsAtTheBinaryThresholds) {
  const struct {
    uint64_t bytes;
    const wchar_t* text;
  } cases[] = {
      {0, L"0.00KB"},           {1023, L"1.00KB"},         {1048575, L"1024.00KB"},
      {1048576, L"1.00M"},      {734003200, L"700.00M"},   {1073741823, L"1024.00M"},
      {1073741824, L"1.00G"},   {1610612736, L"1.50G"},    {5000000000ull, L"4.66G"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatByteSize(c.bytes), c.text) << c.bytes;
}

TEST(PreDlcTextsTest, PercentIsTruncatedAndPlacedByLanguage) {
  const struct {
    int64_t total, done;
    int language;
    const wchar_t* text;
  } cases[] = {
      {2000000000, 500000000, 0, L"25%"}, {2000000000, 500000000, 10, L"%25"}, {3, 2, 0, L"66%"},
      {100, 100, 0, L"100%"},             {100, 0, 13, L"0%"},                 {0, 0, 0, L""},
      {-5, 1, 0, L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(predlc::PercentText(c.total, c.done, c.language), c.text) << c.total << " " << c.done;
  }
}

TEST(PreDlcTextsTest, SizeSpeedAndTimeTexts) {
  EXPECT_EQ(predlc::SizeText(2000000000, 500000000), L"(476.84M/1.86G)");
  EXPECT_EQ(predlc::SpeedText(2 * 1048576), L"2.00M/S");
  EXPECT_EQ(predlc::SpeedText(-1), L"0.00KB/S");
  EXPECT_EQ(predlc::TimeText(3725), L"01:02:05");
  EXPECT_EQ(predlc::TimeText(360000), L"100:00:00");
  EXPECT_EQ(predlc::TimeText(-3), L"00:00:00");
  EXPECT_DOUBLE_EQ(predlc::BarValue(2000000000, 500000000), 25.0);
  EXPECT_DOUBLE_EQ(predlc::BarValue(0, 0), 100.0);
}

// The popup's right edge keeps the margin inside the launcher's, its bottom the margin above the
// panel; wherever the launcher stands, the popup stays on the screen.
TEST(PreDlcTextsTest, ThePopupIsPlacedAboveThePanelAndInsideTheScreen) {
  const RECT screen{0, 0, 1920, 1080};
  const RECT anchor{1015, 540, 1320, 604};  // the panel inside a 1340 x 750 launcher
  const SIZE popup{318, 212};
  const struct {
    const char* where;
    RECT main;
    RECT anchor;
    POINT at;
  } cases[] = {
      {"middle", {290, 165, 1630, 915}, anchor, {1630 - 318 - 5, 165 + 540 - 5 - 212}},
      {"panel near the top", {100, 0, 1440, 750}, {1015, 100, 1320, 164}, {1440 - 323, 0}},
      {"above the screen", {100, -600, 1440, 150}, anchor, {1440 - 323, 0}},
      {"left of the screen", {-1300, 100, 40, 850}, anchor, {0, 100 + 540 - 217}},
      {"right of the screen", {1800, 100, 3140, 850}, anchor, {1920 - 318, 100 + 540 - 217}},
      {"below the screen", {100, 900, 1440, 1650}, anchor, {1440 - 323, 1080 - 212}},
  };
  for (const auto& c : cases) {
    const POINT at = PlacePreDlcPopup(c.main, c.anchor, popup, 5, screen);
    EXPECT_EQ(at.x, c.at.x) << c.where;
    EXPECT_EQ(at.y, c.at.y) << c.where;
  }
  // A screen that does not start at 0 (a monitor left of the primary one).
  const POINT left = PlacePreDlcPopup({-1900, 100, -560, 850}, anchor, popup, 5, {-1920, 0, 0, 1080});
  EXPECT_EQ(left.x, -560 - 323);
  EXPECT_EQ(left.y, 100 + 540 - 217);
}

}  // namespace

// What the player sees of the game panel: each page as a screenshot of the window's surface
// against a small golden, and the bar filled as far as the numbers say.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "game_panel_kit.h"
#include "support/golden_image.h"
#include "ui/controls/progress/progress.h"

namespace {

using asset_tabs_test::GamePanelTest;
using testing_support::PixelImage;

// The columns of the bar's middle row that show the white fill, as a share of its width.
double FilledShare(const PixelImage& image, const RECT& bar) {
  const int y = (bar.top + bar.bottom) / 2;
  int filled = 0;
  for (int x = bar.left; x < bar.right; ++x) {
    const uint32_t pixel = image.At(x, y);
    const int red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    if (red > 180 && green > 180 && blue > 180) ++filled;
  }
  return static_cast<double>(filled) / (bar.right - bar.left);
}

std::wstring Golden(const wchar_t* name) {
  return std::wstring(L"tests\\windows\\asset_tabs\\goldens\\") + name + L".png";
}

class PagePixelsTest : public GamePanelTest {
 protected:
  PixelImage Shot() {
    EXPECT_TRUE(WaitFor([this] { return !window_.IsLayoutPending(); }));
    return Screenshot();
  }
};

TEST_F(PagePixelsTest, TheDownloadBarFillsAsFarAsTheDoneShare) {
  Publish(kDownloadFilesStateId, kGamePass);
  panel_->UpdateGameButton();
  ui::Control* bar = Find(L"progress");
  ASSERT_NE(bar, nullptr);
  for (const int64_t done : {0ll, 1ll << 30, 2500000000ll, 4000000000ll, 5000000000ll}) {
    panel_->OnDownloadProgress(5000000000, done);
    const double expected = static_cast<double>(done) / 5000000000.0;
    const PixelImage image = Shot();
    EXPECT_NEAR(FilledShare(image, bar->GetPos(true)), expected, 0.02) << done;
  }
}

TEST_F(PagePixelsTest, TheCheckBarFillsAsFarAsThePercent) {
  Publish(kPrepareStateId, kGamePass);
  panel_->UpdateGameButton();
  ui::Control* bar = Find(L"progress");
  ASSERT_NE(bar, nullptr);
  for (const int percent : {0, 33, 80, 100}) {
    panel_->ShowCheckProgress(0, percent);
    const PixelImage image = Shot();
    EXPECT_NEAR(FilledShare(image, bar->GetPos(true)), percent / 100.0, 0.02) << percent;
  }
}

TEST_F(PagePixelsTest, EachPageLooksAsItsGolden) {
  const testing_support::GoldenTolerance tolerance{24, 60};
  // Nothing installed: the install page, with a folder that is the same on every run.
  context().settings.Update([](LauncherSettings& settings) { settings.gamePath = L"C:\\Games\\Vornak Game"; });
  panel_->UpdateGameButton();
  EXPECT_TRUE(testing_support::MatchesGolden(Golden(L"setup_page"), Shot(), tolerance));

  Publish(kDownloadFilesStateId, kGamePass);
  panel_->UpdateGameButton();
  panel_->OnDownloadProgress(5000000000, 1073741824);
  panel_->OnDownloadSpeed(3725, 1572864);
  EXPECT_TRUE(testing_support::MatchesGolden(Golden(L"download_page"), Shot(), tolerance));

  panel_->OnDownloadPaused(1);
  EXPECT_TRUE(testing_support::MatchesGolden(Golden(L"download_page_paused"), Shot(), tolerance));

  Publish(kCheckVersionStateId, kGamePass);
  panel_->UpdateGameButton();
  panel_->ShowCheckProgress(MAKELONG(120, 480), 25);
  EXPECT_TRUE(testing_support::MatchesGolden(Golden(L"check_page"), Shot(), tolerance));
}

}  // namespace

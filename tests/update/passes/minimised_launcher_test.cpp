// launcher.exe, minimised by a click on its window's minimise button and brought back by each of a
// player's roads, goes on painting: the hover under the pointer shows and ends, DOWNLOAD shows the
// progress of the download it starts, and the progress moves on after another minimise.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/context/main_window_messages.h"
#include "support/golden_image.h"
#include "support/show_main_roads.h"
#include "support/xdotool.h"
#include "update/passes/launcher_process_fixture.h"
#include "update/passes/update_pass_fixture.h"

namespace {

using pass_testing::LauncherProcessTest;
using testing_support::PixelImage;

// Places in the main window's skin (main/skin.xml) from the window's top left: a shadow of 14
// pixels around content of 1340 x 750 whose title bar ends in the settings, minimise and close
// buttons (40 x 30 each), and whose game row (from 559 to 694) holds the progress pages on the
// left (950 wide, from 20) and the game button (262 x 94) 40 from the right. The download page's
// bar (848 x 25) stands 57 below the row's top.
constexpr int kShadow = 14;
constexpr int kContentRight = kShadow + 1340;
constexpr RECT kMinimiseButton = {kContentRight - 80, kShadow, kContentRight - 40, kShadow + 30};
constexpr RECT kCloseButton = {kContentRight - 40, kShadow, kContentRight, kShadow + 30};
constexpr POINT kGameButton = {kContentRight - 40 - 131, kShadow + 559 + 67};
constexpr RECT kProgressPages = {kShadow + 20, kShadow + 559, kShadow + 970, kShadow + 694};
constexpr RECT kProgressBar = {kShadow + 20, kShadow + 559 + 57, kShadow + 20 + 848, kShadow + 559 + 57 + 25};
constexpr POINT kHeadline = {kShadow + 600, kShadow + 120};

constexpr int64_t kGameFileSize = 64LL << 20;
constexpr char kGameFile[] = "data/game.pak";
// What the service lets through of the game file at each look the test takes at the screen.
constexpr int64_t kGameFilePiece = 16 << 10;

POINT At(const RECT& window, POINT place) { return POINT{window.left + place.x, window.top + place.y}; }
RECT At(const RECT& window, const RECT& place) {
  return RECT{window.left + place.left, window.top + place.top, window.left + place.right, window.top + place.bottom};
}
POINT CentreOf(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

// Light marks (the title bar's icons, the texts of the game row) on the window's dark ground.
bool HasLightMarks(const PixelImage& image) {
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if ((image.At(x, y) & 0xFF) > 0xC0) return true;
    }
  }
  return false;
}

// The player installs the game into a new folder: the service publishes a game of one large file,
// which it sends only as far as the test lets it (the download moves while the test looks, and
// never ends), and the launcher's own files unchanged.
class MinimisedLauncherTest : public LauncherProcessTest {
 protected:
  void SetUp() override {
    InstallIntoANewGameFolder();
    // The digest is never checked: the download never ends.
    server_.AddFile("/version_map.txt",
                    pass_testing::VersionMapText("10077_1_0", {{kGameFile, std::string(32, '0'), kGameFileSize}}));
    server_.AddGeneratedFile(std::string("/") + kGameFile, kGameFileSize,
                             [](int64_t, char* out, size_t size) { std::fill(out, out + size, 'g'); });
    server_.AddFault({test_servers::FaultKind::kMetered, 0, -1, std::string("/") + kGameFile});
  }

  RECT WindowRect() const {
    RECT rect = {};
    GetWindowRect(window_, &rect);
    return rect;
  }

  bool WaitFor(const std::function<bool()>& condition) {
    return testing_support::WaitForCondition(folder_.path(), condition, kRunTimeoutMs);
  }

  PixelImage ScreenAt(const RECT& place) const { return testing_support::ScreenPixels(At(frame_, place)); }

  // The screen at a place of the window once the window shows something else than `before`;
  // `meanwhile` runs before each look.
  bool ScreenChangesFrom(const RECT& place, const PixelImage& before, PixelImage* after = nullptr,
                         const std::function<void()>& meanwhile = nullptr) {
    PixelImage now;
    const bool changed = WaitFor([&] {
      if (meanwhile) meanwhile();
      now = ScreenAt(place);
      return now.bgra != before.bgra;
    });
    if (after) *after = now;
    return changed;
  }

  bool ScreenShows(const RECT& place, const PixelImage& image) {
    return WaitFor([&] { return ScreenAt(place).bgra == image.bgra; });
  }

  // The screen at a place of the window once painted there and still (two looks in a row alike).
  PixelImage Settled(const RECT& place) {
    PixelImage image, previous;
    WaitFor([&] {
      previous = image;
      image = ScreenAt(place);
      return HasLightMarks(image) && image.bgra == previous.bgra;
    });
    return image;
  }

  // Clicks the minimise button through the X server as a player does: the pointer rests on it
  // until its hover shows; the press shows, and is let go a tenth of a second later.
  bool MinimiseByItsButton(const PixelImage& button_normal) {
    PixelImage hot;
    return testing_support::MovePointerThroughX(At(frame_, CentreOf(kMinimiseButton))) &&
           ScreenChangesFrom(kMinimiseButton, button_normal, &hot) && testing_support::RunXdotool(L"mousedown 1") &&
           ScreenChangesFrom(kMinimiseButton, hot) && testing_support::RunXdotool(L"sleep 0.1 mouseup 1") &&
           WaitFor([this] { return IsIconic(window_) != FALSE; });
  }

  // Another piece of the game file, once the service has sent what it was let through, up to half
  // of the file: the download comes on as a slow one does for as long as the test looks, and
  // never ends, however long the test takes.
  void LetTheDownloadOn() {
    const std::string path = std::string("/") + kGameFile;
    if (let_through_ >= kGameFileSize / 2 || pass_testing::BytesSentOf(server_.Requests(), path) < let_through_) return;
    server_.LetThrough(kGameFilePiece);
    let_through_ += kGameFilePiece;
  }

  // The screen at a place of the window once it shows something else than `before`, the download
  // coming on meanwhile.
  bool ChangesAsTheDownloadComes(const RECT& place, const PixelImage& before, PixelImage* after) {
    return ScreenChangesFrom(place, before, after, [this] { LetTheDownloadOn(); });
  }

  // Shown again, at its place.
  bool WaitUntilBack() {
    return WaitFor([this] {
      const RECT now = WindowRect();
      return !IsIconic(window_) && IsWindowVisible(window_) && EqualRect(&now, &frame_);
    });
  }

  testing_support::ChildProcess launcher_;
  HWND window_ = nullptr;
  RECT frame_ = {};
  int64_t let_through_ = 0;  // of the game file
};

TEST_F(MinimisedLauncherTest, MinimisedByItsButtonTheWindowComesBackPaintingByEveryRoad) {
  ASSERT_TRUE(Start(launcher_));
  window_ = WaitForMainWindow(launcher_);
  ASSERT_NE(window_, nullptr);
  frame_ = WindowRect();
  ASSERT_TRUE(testing_support::MovePointerThroughX(At(frame_, kHeadline)));
  const PixelImage close_normal = Settled(kCloseButton);
  const PixelImage minimise_normal = Settled(kMinimiseButton);

  for (const testing_support::ShowMainRoad& road : testing_support::ShowMainRoads(window_, At(frame_, kHeadline))) {
    SCOPED_TRACE(road.what);
    ASSERT_TRUE(MinimiseByItsButton(minimise_normal));
    ASSERT_TRUE(road.take());
    ASSERT_TRUE(WaitUntilBack());
    // The hover shows under the pointer, and ends when it leaves.
    ASSERT_TRUE(testing_support::MovePointerThroughX(At(frame_, CentreOf(kCloseButton))));
    EXPECT_TRUE(ScreenChangesFrom(kCloseButton, close_normal)) << "no hover shows";
    ASSERT_TRUE(testing_support::MovePointerThroughX(At(frame_, kHeadline)));
    EXPECT_TRUE(ScreenShows(kCloseButton, close_normal)) << "the hover does not end";
  }

  // DOWNLOAD, once the button takes it (a launcher pass that the tray's double click asked for
  // may still run): the game file comes, and its progress shows, the bar moving as it comes (the
  // texts beside it, the speed and the time left, change with the clock alone).
  const PixelImage idle = Settled(kProgressPages);
  const std::string game_file_path = std::string("/") + kGameFile;
  auto game_file_requested = [&game_file_path](const std::vector<test_servers::HttpRequest>& log) {
    return std::any_of(log.begin(), log.end(),
                       [&](const test_servers::HttpRequest& request) { return request.path == game_file_path; });
  };
  bool downloading = false;
  for (DWORD waited = 0; !downloading && waited < kRunTimeoutMs; waited += 1000) {
    ASSERT_TRUE(testing_support::ClickThroughX(At(frame_, kGameButton)));
    downloading = server_.WaitUntil(game_file_requested, 1000);
  }
  ASSERT_TRUE(downloading) << "DOWNLOAD started no download";
  ASSERT_TRUE(ChangesAsTheDownloadComes(kProgressPages, idle, nullptr)) << "no progress shows";
  PixelImage bar = ScreenAt(kProgressBar);
  EXPECT_TRUE(ChangesAsTheDownloadComes(kProgressBar, bar, &bar)) << "the progress shown does not move";

  // Minimised and back while it downloads: the progress moves on.
  ASSERT_TRUE(MinimiseByItsButton(minimise_normal));
  ASSERT_TRUE(PostMessageW(window_, MSG_SHOW_MAIN, 0, 0));
  ASSERT_TRUE(WaitUntilBack());
  for (int change = 0; change < 2; ++change) {
    EXPECT_TRUE(ChangesAsTheDownloadComes(kProgressBar, bar, &bar)) << "the progress shown stands still";
  }
  testing_support::SaveScreenshot(testing_support::ScreenPixels(frame_), L"launcher_restored_downloading.png");
  CloseAndExpectAnOrderlyEnd(launcher_);
}

}  // namespace

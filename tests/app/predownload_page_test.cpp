// The pre-download panel as the game's questions see it.
#include "app/game/predownload_page.h"

#include <gtest/gtest.h>

#include "app/context/main_window_messages.h"

namespace {

constexpr int kResting = 7;       // enter-game state
constexpr int kDownloading = 5;   // a game pass's file download

TEST(PreDownloadPageTest, EachPageTellsTheGameItsPhase) {
  struct Case {
    WPARAM page;
    LPARAM status;
    int stateId;
    int phase;
  } cases[] = {
      {0, 0, kResting, 0}, {1, 0, kResting, 1}, {2, 1, kResting, 3},      {2, 0, kResting, 3},
      {2, -1, kResting, 2}, {2, 1, kDownloading, 2}, {3, 0, kResting, 4},
  };
  // A new page for each case, so no page or status carries over from the one before.
  for (const Case& c : cases) {
    PreDownloadPage page;
    EXPECT_TRUE(page.Follow(MSG_PREDOWNLOAD_STATE, c.page, c.status, false));
    // Page 2 is the only one here whose phase varies: 3 while resting with status 1 or 0, but 2
    // with status -1 or while a game pass downloads.
    EXPECT_EQ(page.Progress(c.stateId).phase, c.phase) << "page " << c.page << " status " << c.status;
  }
}

TEST(PreDownloadPageTest, AnInterruptionKeepsThePageAndPausesIt) {
  PreDownloadPage page;
  page.Follow(MSG_PREDOWNLOAD_STATE, 2, 1, true);
  // WPARAM is unsigned, so -1 arrives as its largest value and names no page. Page 2 stays, and
  // status -1 turns its phase from 3 to 2.
  page.Follow(MSG_PREDOWNLOAD_STATE, static_cast<WPARAM>(-1), -1, true);
  EXPECT_TRUE(page.Progress(kResting).downloadPageShowing);
  EXPECT_EQ(page.Progress(kResting).phase, 2);
}

TEST(PreDownloadPageTest, SizesAndSpeedComeFromThePreDownloadOnly) {
  PreDownloadPage page;
  page.Follow(MSG_PREDOWNLOAD_STATE, 2, 1, true);
  // Progress carries the total and then the done bytes; speed carries the seconds left and then
  // the bytes per second.
  page.Follow(MSG_DOWNLOAD_PROGRESS, 1000, 250, true);
  page.Follow(MSG_DOWNLOAD_SPEED, 30, 25, true);
  // The last argument is false, so these numbers must not replace the 1000 and 250.
  page.Follow(MSG_DOWNLOAD_PROGRESS, 9999, 9, false);  // a game pass's progress
  PreDownloadProgress progress = page.Progress(kResting);
  EXPECT_EQ(progress.totalBytes, 1000);
  EXPECT_EQ(progress.doneBytes, 250);
  EXPECT_TRUE(progress.hasSpeed);
  EXPECT_EQ(progress.remainingSeconds, 30);
  EXPECT_EQ(progress.bytesPerSecond, 25);

  page.Follow(MSG_DOWNLOAD_PAUSED, 0, 1, true);
  EXPECT_TRUE(page.paused());
  EXPECT_FALSE(page.Progress(kResting).hasSpeed);
  EXPECT_EQ(page.Progress(kResting).phase, 2);

  // Moving from page 2 to page 3 also clears the sizes, so old totals do not show again.
  page.Follow(MSG_PREDOWNLOAD_STATE, 3, 0, false);
  progress = page.Progress(kResting);
  EXPECT_FALSE(progress.downloadPageShowing);
  EXPECT_EQ(progress.totalBytes, 0);
}

TEST(PreDownloadPageTest, OtherMessagesAreNotThePanels) {
  PreDownloadPage page;
  EXPECT_FALSE(page.Follow(MSG_REFRESH_TEXT, 0, 0, false));
}

}  // namespace

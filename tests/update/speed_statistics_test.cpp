#include <gtest/gtest.h>

#include "app/context/main_window_messages.h"
#include "update/download_test_kit.h"

namespace {

class SpeedStatisticsTest : public download_test::DownloadTest {
 protected:
  SpeedStatisticsTest() {
    manager.ResetSpeedStats();
    manager.lastSampleTick = 0;
    manager.lastFastTick = 0;
  }

  // One sample alone in the window at the given time.
  void SampleAt(uint32_t tick, double speed) {
    manager.nowTick = tick;
    manager.speedSamples.clear();
    manager.AddSpeedSample(speed);
  }

  void SetActiveTransfers(size_t count) {
    for (size_t i = 0; i < count; ++i) manager.activeTasks.push_back(std::make_unique<DownloadTask>());
  }
};

TEST_F(SpeedStatisticsTest, TotalSpeedIsTheAverageTimesTheTransfersOnceASecond) {
  SetActiveTransfers(2);
  manager.totalBytes = 100000;
  manager.doneBytes = 20000;
  manager.nowTick = 5000;
  manager.AddSpeedSample(1000.9);
  manager.AddSpeedSample(3000);  // within the same second: stored only
  auto speeds = context.MessagesOf(MSG_DOWNLOAD_SPEED);
  ASSERT_EQ(1u, speeds.size());
  EXPECT_EQ(2000, speeds[0].lparam);  // the first sample alone, times two transfers
  manager.nowTick = 6000;
  manager.AddSpeedSample(5000);
  speeds = context.MessagesOf(MSG_DOWNLOAD_SPEED);
  ASSERT_EQ(2u, speeds.size());
  EXPECT_EQ(6000, speeds[1].lparam);  // (1000 + 3000 + 5000) / 3 * 2
  EXPECT_EQ(13, speeds[1].wparam);    // 80000 bytes left / 6000
  EXPECT_EQ(6000, manager.currentSpeed);
  EXPECT_EQ(6000, manager.maxSpeed);
  EXPECT_EQ(20000, manager.bytesAtLastSample);
  manager.activeTasks.clear();
}

TEST_F(SpeedStatisticsTest, KeepsAtMostSixtySamplesAndSetsTheMinimumOnlyAfterThirty) {
  manager.lastProgressFile = "slow.pak";
  for (int i = 1; i <= 30; ++i) {
    manager.nowTick = 1000u * static_cast<uint32_t>(i);
    manager.AddSpeedSample(100000 - i);
  }
  EXPECT_EQ(100000000000, manager.minSpeed);
  manager.nowTick = 31000;
  manager.AddSpeedSample(100);
  EXPECT_LT(manager.minSpeed, 100000);
  EXPECT_EQ("slow.pak", manager.minSpeedFile);
  for (int i = 0; i < 100; ++i) manager.AddSpeedSample(1);
  EXPECT_EQ(60u, manager.speedSamples.size());
}

TEST_F(SpeedStatisticsTest, TenSlowSecondsSetTheLowestSpeed) {
  SampleAt(1000, 30000);   // fast
  SampleAt(6000, 10000);   // slow for five seconds only
  EXPECT_EQ(0, manager.lowestSpeed);
  SampleAt(11000, 12000);  // slow for ten seconds
  EXPECT_EQ(12000, manager.lowestSpeed);
  SampleAt(12000, 9000);
  EXPECT_EQ(9000, manager.lowestSpeed);
  SampleAt(13000, 25000);  // fast again: the wait starts over
  SampleAt(20000, 5000);
  EXPECT_EQ(9000, manager.lowestSpeed);
}

TEST_F(SpeedStatisticsTest, WhilePausedSamplesAreOnlyStored) {
  manager.paused = true;
  SampleAt(5000, 1000);
  EXPECT_EQ(1u, manager.speedSamples.size());
  EXPECT_TRUE(context.MessagesOf(MSG_DOWNLOAD_SPEED).empty());
}

// The first speed after a resume is the resumed transfers' own: the samples from before and
// during the pause (a paused transfer's average falls towards zero) are dropped.
TEST_F(SpeedStatisticsTest, AResumeStartsTheSpeedAfresh) {
  manager.totalBytes = 100000;
  manager.doneBytes = 20000;
  manager.nowTick = 5000;
  manager.AddSpeedSample(8000);
  manager.Pause();
  for (uint32_t tick = 6000; tick < 10000; tick += 1000) {
    manager.nowTick = tick;
    manager.AddSpeedSample(10);
  }
  manager.Resume();
  manager.nowTick = 11000;
  manager.AddSpeedSample(4000);
  const auto speeds = context.MessagesOf(MSG_DOWNLOAD_SPEED);
  ASSERT_EQ(2u, speeds.size());
  EXPECT_EQ(4000, speeds[1].lparam);
  EXPECT_EQ(20, speeds[1].wparam);  // 80000 bytes left at 4000 bytes a second
}

TEST_F(SpeedStatisticsTest, ReportsCarryTheJobFigures) {
  manager.ReportSpeed("pause");
  manager.ReportSpeedEvent("15", "click_launch_pause_game", true);
  EXPECT_TRUE(context.events.empty());  // no speed worked out yet

  context.downloadSize = 1048576;  // credited at the start of the job
  manager.bytesAtLastSample = 5 * 1048576;
  manager.currentSpeed = 777;
  manager.startTick = GetTickCount() - 4000;
  manager.ReportSpeed("pause");
  manager.ReportSpeedEvent("22", "update_game_finish", true);
  EXPECT_EQ((std::vector<std::string>{"launcher||1.000|0.004|pause||1", "detail|22|1.000|0.004|4",
                                      "attribution|update_game_finish|1.000|0.004|4"}),
            context.events);
  EXPECT_EQ(1048576, context.recordedSpeed);
  EXPECT_EQ(5 * 1048576, context.downloadSize);
  EXPECT_EQ(4, context.recordedSeconds);

  context.events.clear();
  manager.currentSpeed = 0;
  manager.ReportSpeedEvent("23", "apply_update_game_success", false);
  ASSERT_EQ(2u, context.events.size());
  EXPECT_EQ(0u, context.events[0].find("detail|23|"));
}

}  // namespace

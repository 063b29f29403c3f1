#include <gtest/gtest.h>

#include <algorithm>

#include "app/context/main_window_messages.h"
#include "app/digest/md5.h"
#include "servers/update_service_server.h"
#include "support/pattern_content.h"
#include "update/download_test_kit.h"
#include "update/download/resume_file.h"

namespace {

using download_test::Completions;
using download_test::FileExists;
using download_test::RecordCompletion;
using download_test::RecordProgress;
using test_servers::FaultKind;
using test_servers::HttpRequest;
using test_servers::UpdateServiceServer;

const size_t kFileSize = 100000;

class TransferPumpTest : public download_test::DownloadTest {
 protected:
  TransferPumpTest() : content(testing_support::PatternContent(3, kFileSize)) {
    for (int i = 0; i < 7; ++i) server.AddFile("/f" + std::to_string(i), content);
    manager.ActiveHostList = server.HostUrls();
  }

  void Queue(int file) {
    std::string name = "f" + std::to_string(file);
    manager.DownloadFile(name, LocalPath(name), Md5OfMemory(content.data(), content.size()), kFileSize,
                         RecordCompletion, RecordProgress, 5, 0, 0);
  }

  size_t MostActive() const { return most_active_; }
  bool PumpTracking(const std::function<bool()>& condition) {
    return PumpUntil([&] {
      most_active_ = std::max(most_active_, manager.activeTasks.size());
      return condition();
    });
  }

  UpdateServiceServer server;
  std::string content;
  size_t most_active_ = 0;
};

TEST_F(TransferPumpTest, RunsAtMostFiveTransfersAndHoldsThemWhilePaused) {
  server.AddFault({FaultKind::kThrottle, 50000});  // two seconds per file
  for (int i = 0; i < 7; ++i) Queue(i);
  manager.totalBytes = 7 * kFileSize;
  ASSERT_TRUE(PumpTracking([&] { return server.Requests().size() >= 5; }));

  manager.TogglePause();
  ASSERT_EQ(1u, context.MessagesOf(MSG_DOWNLOAD_PAUSED).size());
  EXPECT_EQ(1, context.MessagesOf(MSG_DOWNLOAD_PAUSED)[0].lparam);
  size_t progress_before = context.MessagesOf(MSG_DOWNLOAD_PROGRESS).size();
  PumpFor(2500);
  EXPECT_TRUE(Completions().empty());
  EXPECT_EQ(5u, server.Requests().size());
  EXPECT_EQ(progress_before, context.MessagesOf(MSG_DOWNLOAD_PROGRESS).size());

  context.events.clear();
  manager.TogglePause();
  ASSERT_EQ(2u, context.MessagesOf(MSG_DOWNLOAD_PAUSED).size());
  EXPECT_EQ(0, context.MessagesOf(MSG_DOWNLOAD_PAUSED)[1].lparam);
  EXPECT_EQ((std::vector<std::string>{"detail|16|||", "attribution|click_launch_continue_download_game|||"}),
            context.events);
  ASSERT_TRUE(PumpTracking([] { return Completions().size() >= 7; }));
  EXPECT_EQ(5u, MostActive());
  for (const download_test::Completion& done : Completions()) EXPECT_EQ(0, done.code) << done.message;
  EXPECT_EQ(7u, server.Requests().size());
}

TEST_F(TransferPumpTest, CancelAllKeepsResumeFilesAndReportsNothing) {
  server.AddFault({FaultKind::kThrottle, 20000});
  Queue(0);
  Queue(1);
  manager.totalBytes = 2 * kFileSize;
  ASSERT_TRUE(PumpUntil([&] { return download_test::ResumeBegin(LocalPath("f0"), 0) > 0; }));
  manager.CancelAll(1);
  EXPECT_TRUE(manager.activeTasks.empty());
  EXPECT_TRUE(manager.waitingTasks.empty());
  EXPECT_TRUE(manager.chunkMap.empty());
  EXPECT_EQ(0, manager.doneBytes);
  EXPECT_EQ(0, manager.totalBytes);
  EXPECT_EQ(1, manager.speedMode);
  PumpFor(300);
  EXPECT_TRUE(Completions().empty());
  EXPECT_TRUE(FileExists(LocalPath("f0.cfg")));

  // The next download of the same file continues from its resume file.
  server.ClearFaults();
  server.ClearLog();
  Queue(0);
  ASSERT_TRUE(PumpUntil([] { return !Completions().empty(); }));
  EXPECT_EQ(0, Completions()[0].code);
  ASSERT_EQ(1u, server.Requests().size());
  EXPECT_NE("bytes=0-99999", server.Requests()[0].range);
  EXPECT_FALSE(FileExists(LocalPath("f0.cfg")));
}

TEST_F(TransferPumpTest, SpeedCapsComeFromTheSettingsOfTheCurrentKindOfDownload) {
  context.limits[0] = {true, 100};
  context.limits[1] = {false, 100};
  EXPECT_EQ(20400, manager.SpeedCap(0));  // 204 per unit: the cap is per transfer
  EXPECT_EQ(0, manager.SpeedCap(1));

  manager.speedSamples = {1, 2, 3};
  manager.ApplySpeedLimit(1);  // a pre-download limit during an update download
  manager.Pump();
  EXPECT_EQ(3u, manager.speedSamples.size());
  manager.ApplySpeedLimit(0);
  manager.Pump();
  EXPECT_TRUE(manager.speedSamples.empty());

  // libcurl keeps the cap on average: a first read may take all that the socket buffers hold
  // (several megabytes on loopback, more under load), so the file is larger than any buffer and
  // the cap (about 2 KB/s) so low that, once capped, the rest cannot arrive within two seconds.
  context.limits[0] = {true, 10};
  const size_t size = 24 * 1048576;
  const std::string big = testing_support::PatternContent(0, size);
  server.AddFile("/big", big);
  manager.DownloadFile("big", LocalPath("big"), Md5OfMemory(big.data(), big.size()), static_cast<int64_t>(size),
                       RecordCompletion, RecordProgress, 5, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return !server.Requests().empty(); }));
  PumpFor(2000);
  EXPECT_TRUE(Completions().empty());
  EXPECT_LT(manager.doneBytes, static_cast<int64_t>(size));
  manager.CancelAll(0);
}

}  // namespace

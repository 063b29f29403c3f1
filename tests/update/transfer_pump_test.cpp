#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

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

  // A file of the owner's, reported with the file's number as its user.
  void QueueFor(int file, const TransferOwner& owner) {
    const std::string name = "f" + std::to_string(file);
    manager.DownloadFile(name, LocalPath(name), Md5OfMemory(content.data(), content.size()), kFileSize,
                         RecordCompletion, RecordProgress, file, 0, 0, owner);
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

// Each file's transfers belong to their requester. A job's cancellation drops the requester's own
// and those nobody awaits any more (their requester is gone, or there never was one); another
// living requester's go on to their completion.
TEST_F(TransferPumpTest, CancellingDropsOnlyTheOwnersTransfersAndThoseOfNoOwner) {
  server.AddFault({FaultKind::kThrottle, 50000});  // two seconds per file
  nbase::WeakCallbackFlag pass;
  nbase::WeakCallbackFlag preDownload;
  QueueFor(0, pass.GetOrCreateWeakFlag());
  QueueFor(1, preDownload.GetOrCreateWeakFlag());
  {
    nbase::WeakCallbackFlag gone;
    QueueFor(2, gone.GetOrCreateWeakFlag());
  }
  QueueFor(3, TransferOwner());
  ASSERT_TRUE(PumpUntil([&] { return server.Requests().size() >= 4; }));

  manager.CancelAll(1, preDownload.GetOrCreateWeakFlag());
  EXPECT_EQ(0, manager.speedMode);  // the pass's job goes on
  EXPECT_TRUE(manager.HoldsTransfersOf(pass.GetOrCreateWeakFlag()));
  EXPECT_FALSE(manager.HoldsTransfersOf(preDownload.GetOrCreateWeakFlag()));
  EXPECT_EQ(1u, manager.activeTasks.size() + manager.waitingTasks.size());
  EXPECT_EQ((std::vector<std::string>{LocalPath("f0")}), [&] {
    std::vector<std::string> pending;
    for (const auto& file : manager.chunkMap) pending.push_back(file.first);
    return pending;
  }());

  ASSERT_TRUE(PumpUntil([&] { return manager.activeTasks.empty() && manager.waitingTasks.empty(); }));
  ASSERT_EQ(1u, Completions().size());
  EXPECT_EQ(0, Completions()[0].user);
  EXPECT_EQ(0, Completions()[0].code) << Completions()[0].message;
  for (const char* dropped : {"f1.cfg", "f2.cfg", "f3.cfg"}) EXPECT_TRUE(FileExists(LocalPath(dropped))) << dropped;
}

// A pre-download that ends while a game pass downloads leaves the pass's job as it was: its
// progress, the player's pause and the pass's kind of download (its speed limits). Only once no
// other job's transfer is left does a cancellation start the figures afresh and end a pause.
TEST_F(TransferPumpTest, APreDownloadEndingBesideAPassLeavesThePassesFiguresPauseAndSpeedMode) {
  server.AddFault({FaultKind::kThrottle, 50000});  // two seconds per file
  nbase::WeakCallbackFlag pass;
  nbase::WeakCallbackFlag preDownload;
  manager.CancelAll(0, pass.GetOrCreateWeakFlag());
  QueueFor(0, pass.GetOrCreateWeakFlag());
  QueueFor(1, pass.GetOrCreateWeakFlag());
  const int64_t total = 2 * kFileSize;
  manager.totalBytes = total;
  QueueFor(2, preDownload.GetOrCreateWeakFlag());
  ASSERT_TRUE(PumpUntil([&] { return server.Requests().size() >= 3 && manager.doneBytes > 0; }));
  manager.TogglePause();
  const int64_t done = manager.doneBytes;

  manager.CancelAll(1, preDownload.GetOrCreateWeakFlag());
  EXPECT_FALSE(manager.HoldsTransfersOf(preDownload.GetOrCreateWeakFlag()));
  EXPECT_TRUE(manager.paused);
  EXPECT_EQ(0, manager.speedMode);
  EXPECT_EQ(total, manager.totalBytes);
  EXPECT_EQ(done, manager.doneBytes);

  manager.TogglePause();  // the player's resume: the pass's files arrive
  ASSERT_TRUE(PumpUntilCompletions(2));
  for (const download_test::Completion& completion : Completions()) {
    EXPECT_EQ(0, completion.code) << completion.message;
    EXPECT_NE(2, completion.user);
  }
  const std::vector<download_test::PostedMessage> progress = context.MessagesOf(MSG_DOWNLOAD_PROGRESS);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(total, progress.back().wparam);

  manager.TogglePause();
  manager.CancelAll(1, preDownload.GetOrCreateWeakFlag());
  EXPECT_FALSE(manager.paused);
  EXPECT_EQ(1, manager.speedMode);
  EXPECT_EQ(0, manager.totalBytes);
  EXPECT_EQ(0, manager.doneBytes);
}

TEST_F(TransferPumpTest, SpeedCapsComeFromTheSettingsOfTheCurrentKindOfDownload) {
  context.limits[0] = {true, 100};
  context.limits[1] = {false, 100};
  EXPECT_EQ(102400, manager.SpeedCap(0));  // KB/s, for all transfers together
  EXPECT_EQ(0, manager.SpeedCap(1));

  manager.speedSamples = {1, 2, 3};
  manager.ApplySpeedLimit(1);  // a pre-download limit during an update download
  manager.Pump();
  EXPECT_EQ(3u, manager.speedSamples.size());
  manager.ApplySpeedLimit(0);
  manager.Pump();
  EXPECT_TRUE(manager.speedSamples.empty());

  // The limit holds from the first byte, also for what the socket buffers already hold (several
  // megabytes on loopback): at 10 KB/s the file cannot arrive within two seconds.
  context.limits[0] = {true, 10};
  const size_t size = 4 * 1048576;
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

// What the pacer holds goes on after the player's pause, and at full speed once the limit is
// switched off: at the limit the files would take 20 s.
TEST_F(TransferPumpTest, PacedTransfersGoOnAfterAPauseAndWhenTheLimitIsSwitchedOff) {
  context.limits[0] = {true, 15};
  for (int i = 0; i < 3; ++i) Queue(i);
  manager.totalBytes = 3 * kFileSize;
  ASSERT_TRUE(PumpUntil([&] { return manager.doneBytes > 0; }));
  manager.TogglePause();
  const int64_t atPause = manager.doneBytes;
  PumpFor(300);
  EXPECT_EQ(atPause, manager.doneBytes);

  manager.TogglePause();
  ASSERT_TRUE(PumpUntil([&] { return manager.doneBytes > atPause; }));
  EXPECT_TRUE(Completions().empty());
  context.limits[0] = {false, 15};
  manager.ApplySpeedLimit(0);
  ASSERT_TRUE(PumpUntilCompletions(3, 10000));
  for (const download_test::Completion& done : Completions()) EXPECT_EQ(0, done.code) << done.message;
}

// How much a download had done when: by the pacer's clock (the time it gave budget for: a stretch
// in which the machine held the process up counts only as it is made up) and by the wall clock
// (the pacer's reading at the start of the pump, which the budget of that pump was given up to).
struct DoneAt {
  int64_t pacedMicros;
  int64_t wallMicros;
  int64_t doneBytes;
};

// The bytes done up to each 250 ms mark after `start` on one of the two clocks, as the last
// sample at or before the mark saw them; marks up to `end`.
std::vector<int64_t> DoneAtQuarters(const std::vector<DoneAt>& samples, int64_t DoneAt::*clock, int64_t start,
                                    int64_t end) {
  std::vector<int64_t> done;
  size_t next = 0;
  int64_t seen = 0;
  for (int64_t mark = start; mark <= end; mark += 250000) {
    while (next < samples.size() && samples[next].*clock <= mark) seen = samples[next++].doneBytes;
    done.push_back(seen);
  }
  return done;
}

// The limit is for all transfers together and holds from the start: after the first second, the
// bytes received in every second (four 250 ms steps) stay within 10% of it, whether one file or
// five come at once from a service with no limit of its own. At least the limit's 90% comes in the
// seconds of the pacer's clock: while the machine holds the process up nothing can arrive, and
// that stretch is made up only afterwards, a little at a time. At most 110% comes in any second
// by the wall clock, stalls made up or not.
TEST_F(TransferPumpTest, SpeedLimitHoldsOverEverySecondForOneFileAndForFive) {
  const int32_t setting = 256;  // KB/s
  const int64_t limit = setting * 1024;
  context.limits[0] = {true, setting};
  for (int files : {1, 5}) {
    SCOPED_TRACE(std::to_string(files) + " file(s)");
    Completions().clear();
    const size_t size = static_cast<size_t>(4 * limit / files);  // four seconds in all
    std::vector<std::string> names;
    for (int i = 0; i < files; ++i) {
      names.push_back("paced" + std::to_string(files) + "_" + std::to_string(i));
      const std::string content = testing_support::PatternContent(i, size);
      server.AddFile("/" + names.back(), content);
      manager.DownloadFile(names.back(), LocalPath(names.back()), Md5OfMemory(content.data(), content.size()),
                           static_cast<int64_t>(size), RecordCompletion, RecordProgress, 5, 0, 0);
    }
    const int64_t total = static_cast<int64_t>(size) * files;
    const int64_t doneBefore = manager.doneBytes;
    std::vector<DoneAt> samples;
    ASSERT_TRUE(PumpUntil([&] {
      const int64_t done = manager.doneBytes - doneBefore;
      // A sample per change: millions of them would hold the loop up as the list grows.
      if (samples.empty() || samples.back().doneBytes != done) {
        samples.push_back({manager.pacer().pacedMicros(), manager.pacer().lastReadingMicros(), done});
      }
      return Completions().size() >= static_cast<size_t>(files);
    }));
    for (const download_test::Completion& done : Completions()) ASSERT_EQ(0, done.code) << done.message;

    // From the first byte to the last.
    const auto first = std::find_if(samples.begin(), samples.end(), [](const DoneAt& s) { return s.doneBytes > 0; });
    const auto last = std::find_if(samples.begin(), samples.end(), [&](const DoneAt& s) { return s.doneBytes >= total; });
    ASSERT_TRUE(first != samples.end() && last != samples.end());
    for (int64_t DoneAt::*clock : {&DoneAt::pacedMicros, &DoneAt::wallMicros}) {
      const bool paced = clock == &DoneAt::pacedMicros;
      const std::vector<int64_t> done = DoneAtQuarters(samples, clock, (*first).*clock, (*last).*clock);
      ASSERT_GE(done.size(), 12u) << "the download took less than three seconds";
      int checked = 0;
      for (size_t q = 4; q + 4 < done.size(); ++q, ++checked) {
        const int64_t second = done[q + 4] - done[q];
        EXPECT_LE(second, limit * 11 / 10) << (paced ? "paced" : "wall") << " second from " << q * 250 << " ms";
        if (paced) {
          EXPECT_GE(second, limit * 9 / 10) << "paced second from " << q * 250 << " ms";
        }
      }
      EXPECT_GT(checked, 0);
    }
  }
}

}  // namespace

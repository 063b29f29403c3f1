#include <gtest/gtest.h>

#include <random>
#include <set>

#include "app/json/json_util.h"
#include "app/digest/md5.h"
#include "servers/update_service_server.h"
#include "support/pattern_content.h"
#include "support/test_paths.h"
#include "update/download/chunk_range.h"
#include "update/download_test_kit.h"

namespace {

using download_test::FileExists;
using download_test::Narrow;
using download_test::ReadWholeFile;
using test_servers::FaultKind;
using test_servers::HttpRequest;
using test_servers::UpdateServiceServer;

// Seven ranges, more than run at once.
const int64_t kSize = 6 * kRangeBytes + 12345;
const int kKills = 3;
const int kMaxTransfers = 5;

// The pending ranges' next offsets as the resume file lists them; empty when it does not parse.
std::set<int64_t> PendingBegins(const std::string& resume_path, const std::string& md5) {
  Json::Value resume;
  std::string error;
  std::set<int64_t> begins;
  if (!ParseJsonText(ReadWholeFile(resume_path), resume, error) || resume["md5"].asString() != md5) return begins;
  for (const Json::Value& range : resume["infoList"]) {
    if (range["begin"].asInt64() <= range["end"].asInt64()) begins.insert(range["begin"].asInt64());
  }
  return begins;
}

std::set<int64_t> RequestedBegins(const std::vector<HttpRequest>& requests) {
  std::set<int64_t> begins;
  for (const HttpRequest& request : requests) begins.insert(std::stoll(request.range.substr(6)));
  return begins;
}

// Killed at random moments during a multi-range download, the download resumes each time from
// its resume file, fetches again no more than the ranges that were in flight, and ends with the
// right file.
TEST(InterruptedDownloadTest, ResumesAfterKillsAtRandomMoments) {
  UpdateServiceServer server(2);
  server.AddGeneratedFile("/game/data.pak", kSize, testing_support::PatternBytes);
  server.AddFault({FaultKind::kThrottle, 12 * 1048576});  // each transfer; seconds for the file
  testing_support::TempDir folder;
  const std::string md5 = download_test::GeneratedMd5(kSize, testing_support::PatternBytes);
  const std::string file = Narrow(folder.path()) + "data.pak";
  std::wstring command = L"\"" + testing_support::BinaryPath(L"bin\\download_runner.exe") + L"\" \"" +
                         folder.path() + L".\" game/data.pak \"" + folder.path() + L"data.pak\" " +
                         download_test::Wide(md5) + L" " + std::to_wstring(kSize);
  for (const std::string& host : server.HostUrls()) command += L" " + download_test::Wide(host);

  const unsigned seed = GetTickCount();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  int64_t bytes_sent = 0;
  std::set<int64_t> resumed_from;
  for (int run = 0; run <= kKills; ++run) {
    server.ClearLog();
    testing_support::ChildProcess runner;  // the download manager in a process of its own
    ASSERT_TRUE(runner.Start(command)) << "run " << run << ", error " << runner.start_error();
    if (run < kKills) {
      // Somewhere between a sliver and most of what is left.
      int64_t left = kSize - (bytes_sent > kSize ? kSize : bytes_sent);
      int64_t threshold = std::uniform_int_distribution<int64_t>(left / 50, left * 3 / 5)(random);
      ASSERT_TRUE(server.WaitUntil(
          [&](const std::vector<HttpRequest>& log) {
            int64_t sent = 0;
            for (const HttpRequest& request : log) sent += request.body_bytes_sent;
            return sent >= threshold;
          },
          120000));
      TerminateProcess(runner.handle(), 1);
      ASSERT_TRUE(runner.Wait(60000));
    } else {
      ASSERT_TRUE(runner.Wait(300000));
      ASSERT_EQ(0u, runner.ExitCode());
    }
    std::vector<HttpRequest> requests = server.Requests();
    bytes_sent += server.BodyBytesSent();
    if (run > 0) {
      // Every range the run asked for started where the resume file said.
      std::set<int64_t> asked = RequestedBegins(requests);
      for (int64_t begin : asked) EXPECT_EQ(1u, resumed_from.count(begin)) << begin;
    }
    if (run < kKills) {
      resumed_from = PendingBegins(file + ".cfg", md5);
      ASSERT_FALSE(resumed_from.empty()) << "the resume file must survive the kill whole";
    }
  }
  EXPECT_EQ(md5, [&] {
    std::string computed;
    int64_t size = 0;
    CheckFileMd5(file, md5, computed, size);
    return computed;
  }());
  EXPECT_FALSE(FileExists(file + ".cfg"));
  EXPECT_LE(bytes_sent, kSize + kKills * kMaxTransfers * kRangeBytes);
}

}  // namespace

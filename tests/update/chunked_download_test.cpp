#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/context/main_window_messages.h"
#include "app/digest/md5.h"
#include "servers/update_service_server.h"
#include "support/held_file.h"
#include "support/pattern_content.h"
#include "support/test_disks.h"
#include "update/download_test_kit.h"
#include "update/download/file_failure.h"
#include "update/download/resume_file.h"
#include "update/download/verified_digests.h"

namespace {

using download_test::Completions;
using download_test::FileExists;
using download_test::ReadWholeFile;
using download_test::RecordCompletion;
using download_test::RecordProgress;
using download_test::WriteWholeFile;
using test_servers::Fault;
using test_servers::FaultKind;
using test_servers::HttpRequest;
using test_servers::UpdateServiceServer;

// Three ranges: two full ones and a short third.
const int64_t kLargeSize = 2 * kRangeBytes + 4321;
const int64_t kSmallSize = 300000;

const std::string& LargeContent() {
  static const std::string content = testing_support::PatternContent(0, static_cast<size_t>(kLargeSize));
  return content;
}

std::string Md5Of(const std::string& content) { return Md5OfMemory(content.data(), content.size()); }

class ChunkedDownloadTest : public download_test::DownloadTest {
 protected:
  ChunkedDownloadTest() : server(3), small(testing_support::PatternContent(77, kSmallSize)) {
    server.AddFile("/files/large.bin", LargeContent());
    server.AddFile("/files/small.bin", small);
    manager.ActiveHostList = server.HostUrls();
  }

  void Download(const std::string& name, const std::string& md5, int64_t size) {
    manager.DownloadFile("files/" + name, LocalPath(name), md5, size, RecordCompletion, RecordProgress, 5, 0, 0);
    manager.totalBytes = size;
  }

  // Downloads and waits for the one completion.
  download_test::Completion DownloadAndWait(const std::string& name, const std::string& md5, int64_t size) {
    Download(name, md5, size);
    EXPECT_TRUE(PumpUntilCompletions(1));
    return Completions().empty() ? download_test::Completion{0, 999, "", "none"} : Completions().front();
  }

  // The ranges the server was asked for, as "first-last" texts, in arrival order.
  std::vector<std::string> RangesAsked(const std::string& path) {
    std::vector<std::string> ranges;
    for (const HttpRequest& request : server.Requests()) {
      if (request.path == path) ranges.push_back(request.range);
    }
    return ranges;
  }

  UpdateServiceServer server;
  std::string small;
};

TEST_F(ChunkedDownloadTest, FetchesAFileInRangesAndRemovesItsResumeFile) {
  download_test::Completion done = DownloadAndWait("large.bin", Md5Of(LargeContent()), kLargeSize);
  EXPECT_EQ(0, done.code) << done.message;
  EXPECT_EQ("", done.message);
  EXPECT_EQ(5, done.user);
  EXPECT_EQ("files/large.bin", done.urlPath);
  EXPECT_TRUE(ReadWholeFile(LocalPath("large.bin")) == LargeContent());
  EXPECT_FALSE(FileExists(LocalPath("large.bin.cfg")));

  std::vector<std::string> ranges = RangesAsked("/files/large.bin");
  std::sort(ranges.begin(), ranges.end());
  EXPECT_EQ((std::vector<std::string>{"bytes=0-33554431", "bytes=33554432-67108863", "bytes=67108864-67113184"}),
            ranges);
  EXPECT_EQ(kLargeSize, manager.doneBytes);
  auto progress = context.MessagesOf(MSG_DOWNLOAD_PROGRESS);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(kLargeSize, progress.back().wparam);
  EXPECT_EQ(kLargeSize, progress.back().lparam);
}

// Every injected fault ends in a retry, the next host, or a clear failure code, and a file
// reported complete always has the right content.
TEST_F(ChunkedDownloadTest, ServerFaultsEndInRetriesOrClearFailures) {
  struct Case {
    const char* name;
    std::vector<Fault> faults;
    int code;
    const char* message_start;
    size_t requests;  // 0: not checked
  } cases[] = {
      {"500 everywhere", {{FaultKind::kStatus, 500}}, -3, "0,500", 9},
      {"503 on the first host", {{FaultKind::kStatus, 503, 0}}, 0, "", 4},
      {"404 on the first try", {{FaultKind::kStatus, 404, -1, "", 1}}, 0, "", 2},
      {"short body then close", {{FaultKind::kShortBody, 1000, -1, "", 1}}, 0, "", 2},
      {"connection reset", {{FaultKind::kReset, 5000, -1, "", 1}}, 0, "", 2},
      {"whole file for the range", {{FaultKind::kIgnoreRange, 0}}, 0, "", 1},
      {"one flipped byte on the first host", {{FaultKind::kFlipByte, 4242, 0}}, 0, "", 4},
      {"one flipped byte everywhere", {{FaultKind::kFlipByte, 4242}}, -4, "check md5 error", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Completions().clear();
    server.ClearLog();
    server.ClearFaults();
    for (const Fault& fault : c.faults) server.AddFault(fault);
    DeleteFileA(LocalPath("small.bin").c_str());

    download_test::Completion done = DownloadAndWait("small.bin", Md5Of(small), kSmallSize);
    EXPECT_EQ(c.code, done.code) << done.message;
    EXPECT_EQ(0u, done.message.find(c.message_start)) << done.message;
    if (c.requests != 0) {
      EXPECT_EQ(c.requests, server.Requests().size());
    }
    if (done.code == 0) {
      EXPECT_TRUE(ReadWholeFile(LocalPath("small.bin")) == small);
    }
    PumpFor(50);
    EXPECT_EQ(1u, Completions().size());
  }
}

TEST_F(ChunkedDownloadTest, ResumedRangesContinueFromTheirOffset) {
  server.AddFault({FaultKind::kShortBody, 100000, -1, "", 1});
  download_test::Completion done = DownloadAndWait("small.bin", Md5Of(small), kSmallSize);
  EXPECT_EQ(0, done.code) << done.message;
  EXPECT_EQ((std::vector<std::string>{"bytes=0-299999", "bytes=100000-299999"}), RangesAsked("/files/small.bin"));
}

// A host whose answers do not fit the ranges asked of it (the whole file, another range, a file
// of another size) is at fault: none of its bytes is written, the ranges go to the next host (after
// their tries; at once when the host's file has another size, as no try can mend that), and the
// trace names the fault and the host, never a disk.
TEST_F(ChunkedDownloadTest, AHostThatDoesNotHonourRangesLeavesTheFileToTheNextHost) {
  const struct {
    const char* what;
    FaultKind fault;
    int64_t value;
    const char* traced;  // each try of the first range
    size_t tries;        // of each range on the first host
  } cases[] = {
      {"whole file", FaultKind::kIgnoreRange, 0,
       "33,200,the host ignored the byte range 0-33554431: 200 with the whole file", 3},
      {"another range", FaultKind::kShiftRange, 1000,
       "33,206,the host answered another byte range: bytes 1000-33554431/67113185 for 0-33554431", 3},
      {"another size", FaultKind::kOtherSize, 99999999,
       "33,206,the host's file has another size: bytes 0-33554431/99999999, 67113185 listed", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Completions().clear();
    server.ClearLog();
    server.ClearFaults();
    server.AddFault({c.fault, c.value, 0});
    DeleteFileA(LocalPath("large.bin").c_str());
    WriteWholeFile(LocalPath("save\\dltrace.log"), "");

    download_test::Completion done = DownloadAndWait("large.bin", Md5Of(LargeContent()), kLargeSize);
    EXPECT_EQ(0, done.code) << done.message;
    EXPECT_TRUE(ReadWholeFile(LocalPath("large.bin")) == LargeContent());
    size_t first_host_tries = 0;
    for (const HttpRequest& request : server.Requests()) first_host_tries += request.host == 0;
    EXPECT_EQ(3 * c.tries, first_host_tries);
    const std::string trace = ReadWholeFile(LocalPath("save\\dltrace.log"));
    const std::string line = "files/large.bin:" + std::string(c.traced) + " from " + server.HostUrl(0) + "\n";
    size_t lines = 0;
    for (size_t at = trace.find(line); at != std::string::npos; at = trace.find(line, at + 1)) ++lines;
    EXPECT_EQ(c.tries, lines) << trace;
    EXPECT_EQ(std::string::npos, trace.find(server.HostUrl(1))) << trace;
    EXPECT_EQ(std::string::npos, trace.find("write")) << trace;
  }
}

// With no host that honours the ranges, each range fails with the hosts' fault as its reason.
TEST_F(ChunkedDownloadTest, WithEveryHostIgnoringRangesTheFailureNamesTheHosts) {
  server.AddFault({FaultKind::kIgnoreRange, 0});
  Download("large.bin", Md5Of(LargeContent()), kLargeSize);
  ASSERT_TRUE(PumpUntilCompletions(3));
  for (const download_test::Completion& done : Completions()) {
    EXPECT_EQ(-3, done.code);
    EXPECT_EQ(0u, done.message.find("33,200,the host ignored the byte range ")) << done.message;
    EXPECT_NE(std::string::npos, done.message.find(": 200 with the whole file")) << done.message;
    std::string path;
    uint32_t error = 0;
    EXPECT_FALSE(FindFileFailure(done.message, &path, &error)) << done.message;
  }
  EXPECT_EQ(27u, server.Requests().size());  // 3 tries of each range on each of the 3 hosts
}

TEST_F(ChunkedDownloadTest, AStalledTransferFailsItsTryAndResumes) {
  manager.stallSeconds = 2;
  server.AddFault({FaultKind::kStall, 50000, -1, "", 1});
  download_test::Completion done = DownloadAndWait("small.bin", Md5Of(small), kSmallSize);
  EXPECT_EQ(0, done.code) << done.message;
  EXPECT_EQ((std::vector<std::string>{"bytes=0-299999", "bytes=50000-299999"}), RangesAsked("/files/small.bin"));
  EXPECT_TRUE(ReadWholeFile(LocalPath("small.bin")) == small);
}

TEST_F(ChunkedDownloadTest, ResumesFromTheResumeFileAndFetchesOnlyPendingBytes) {
  const std::string md5 = Md5Of(LargeContent());
  // The first range is in up to byte 1000, the second completely, the third not at all.
  std::string partial = LargeContent().substr(0, static_cast<size_t>(2 * kRangeBytes));
  std::fill(partial.begin() + 1000, partial.begin() + kRangeBytes, '\0');
  std::string file = LocalPath("large.bin");
  WriteWholeFile(file, partial);
  WriteResumeFile(file, md5, {{0, 1000, kRangeBytes - 1}, {2, 2 * kRangeBytes, kLargeSize - 1}});

  Download("large.bin", md5, kLargeSize);
  const int64_t pending = (kRangeBytes - 1000) + (kLargeSize - 2 * kRangeBytes);
  EXPECT_EQ(kLargeSize - pending, manager.doneBytes);  // the second range is on disk already
  EXPECT_EQ(kLargeSize - pending, context.downloadSize);
  ASSERT_TRUE(PumpUntilCompletions(1));
  EXPECT_EQ(0, Completions()[0].code) << Completions()[0].message;
  std::vector<std::string> ranges = RangesAsked("/files/large.bin");
  std::sort(ranges.begin(), ranges.end());
  EXPECT_EQ((std::vector<std::string>{"bytes=1000-33554431", "bytes=67108864-67113184"}), ranges);
  EXPECT_EQ(pending, server.BodyBytesSent());
}

// "データ\\テクスチャ.bin": a name the ANSI code page (Wine's is 1252) cannot hold is the file's own
// name, with its resume file beside it.
TEST_F(ChunkedDownloadTest, ANameOutsideTheAnsiCodePageResumesAndCompletesUnderItsOwnName) {
  const std::wstring wideName = L"\u30c7\u30fc\u30bf\\\u30c6\u30af\u30b9\u30c1\u30e3.bin";
  const std::string file = LocalPath("\xe3\x83\x87\xe3\x83\xbc\xe3\x82\xbf\\\xe3\x83\x86\xe3\x82\xaf\xe3\x82\xb9"
                                     "\xe3\x83\x81\xe3\x83\xa3.bin");
  const std::string md5 = Md5Of(LargeContent());
  // The first range is on disk, the second up to 2000 bytes in, the third not at all.
  WriteResumeFile(file, md5, {{1, kRangeBytes + 2000, 2 * kRangeBytes - 1}, {2, 2 * kRangeBytes, kLargeSize - 1}});
  ASSERT_TRUE(testing_support::FileExists(folder.Join(wideName + L".cfg")));
  WriteWholeFile(file, LargeContent().substr(0, static_cast<size_t>(kRangeBytes + 2000)));

  manager.DownloadFile("files/large.bin", file, md5, kLargeSize, RecordCompletion, RecordProgress, 5, 0, 0);
  ASSERT_TRUE(PumpUntilCompletions(1));
  EXPECT_EQ(0, Completions()[0].code) << Completions()[0].message;
  std::vector<std::string> ranges = RangesAsked("/files/large.bin");
  std::sort(ranges.begin(), ranges.end());
  EXPECT_EQ((std::vector<std::string>{"bytes=33556432-67108863", "bytes=67108864-67113184"}), ranges);
  EXPECT_TRUE(testing_support::ReadFileBytes(folder.Join(wideName)) == LargeContent());
  EXPECT_FALSE(testing_support::FileExists(folder.Join(wideName + L".cfg")));
  std::string remembered;
  EXPECT_TRUE(RecallVerifiedDigest(folder.Join(wideName), &remembered));  // the apply need not read it again
  EXPECT_EQ(md5, remembered);
}

// Broken resume files never produce a corrupt file: each case ends with the whole file fetched
// again and the right content.
TEST_F(ChunkedDownloadTest, BrokenResumeFilesStartTheFileOver) {
  const std::string md5 = Md5Of(small);
  struct Case {
    const char* name;
    std::string resume;
  } cases[] = {
      {"for another file", "{\"md5\":\"ffffffffffffffffffffffffffffffff\",\"infoList\":[{\"index\":0,\"begin\":5,\"end\":299999}]}"},
      {"cut short", "{\"md5\":\"" + md5 + "\",\"infoList\":[{\"index\":0,\"be"},
      {"garbage", "\x7f\x45garbage"},
      {"for another size", "{\"md5\":\"" + md5 + "\",\"infoList\":[{\"index\":0,\"begin\":5,\"end\":999999}]}"},
      {"finished, but the file is wrong", "{\"md5\":\"" + md5 + "\",\"infoList\":[{\"index\":0,\"begin\":300000,\"end\":299999}]}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Completions().clear();
    server.ClearLog();
    std::string file = LocalPath("small.bin");
    WriteWholeFile(file, std::string(kSmallSize + 777, 'x'));  // longer than the file and wrong
    WriteWholeFile(file + ".cfg", c.resume);
    download_test::Completion done = DownloadAndWait("small.bin", md5, kSmallSize);
    EXPECT_EQ(0, done.code) << done.message;
    EXPECT_TRUE(ReadWholeFile(file) == small);
    EXPECT_EQ((std::vector<std::string>{"bytes=0-299999"}), RangesAsked("/files/small.bin"));
    EXPECT_FALSE(FileExists(file + ".cfg"));
  }
}

// A file that starts over beside the record of its earlier content (here every range finished,
// the content wrong): the new record replaces that one before the content goes. When another
// program holds it, so that it can be neither replaced nor removed, the file does not start: the
// old record would claim bytes that were gone. Let go, the file is fetched.
TEST_F(ChunkedDownloadTest, AFileStartedOverFirstReplacesTheRecordOfItsEarlierContent) {
  const std::string md5 = Md5Of(small);
  const std::string file = LocalPath("small.bin");
  const std::string finished =
      "{\"md5\":\"" + md5 + "\",\"infoList\":[{\"index\":0,\"begin\":300000,\"end\":299999}]}";
  WriteWholeFile(file, "earlier content");
  WriteWholeFile(file + ".cfg", finished);
  {
    testing_support::HeldFile held(folder.Join(L"small.bin.cfg"));
    ASSERT_TRUE(held.held());
    Download("small.bin", md5, kSmallSize);
    ASSERT_EQ(1u, Completions().size());
    EXPECT_EQ(-2, Completions()[0].code);
    const std::string& message = Completions()[0].message;
    EXPECT_EQ(0u, message.rfind("open:(" + file + ".cfg) failed,errno:", 0)) << message;
  }
  EXPECT_EQ("earlier content", ReadWholeFile(file));
  EXPECT_EQ(finished, ReadWholeFile(file + ".cfg"));
  EXPECT_TRUE(server.Requests().empty());

  Completions().clear();
  download_test::Completion done = DownloadAndWait("small.bin", md5, kSmallSize);
  EXPECT_EQ(0, done.code) << done.message;
  EXPECT_TRUE(ReadWholeFile(file) == small);
}

// While another program holds the resume file, the download goes on and the record keeps the
// last progress it took, which claims less than is on disk; let go, the next write takes the
// progress made meanwhile.
TEST_F(ChunkedDownloadTest, AResumeFileThatCannotBeRewrittenKeepsItsClaimUntilTheNextWrite) {
  server.AddFault({FaultKind::kThrottle, 50000});  // six seconds of steady data
  const std::string file = LocalPath("small.bin");
  Download("small.bin", Md5Of(small), kSmallSize);
  int64_t claimed = 0;
  ASSERT_TRUE(PumpUntil([&] { return (claimed = download_test::ResumeBegin(file, 0)) > 0; }));
  auto held = std::make_unique<testing_support::HeldFile>(folder.Join(L"small.bin.cfg"));
  ASSERT_TRUE(held->held());
  const std::string record = held->Contents();
  // Two seconds of data: past the next write's time.
  ASSERT_TRUE(PumpUntil([&] { return manager.doneBytes >= claimed + 100000 || !Completions().empty(); }));
  EXPECT_TRUE(Completions().empty());
  EXPECT_EQ(record, held->Contents());
  held.reset();
  ASSERT_TRUE(PumpUntil([&] { return download_test::ResumeBegin(file, 0) > claimed || !Completions().empty(); }));
  EXPECT_TRUE(Completions().empty()) << "the download ended before a write after the release";
  ASSERT_TRUE(PumpUntilCompletions(1));
  EXPECT_EQ(0, Completions()[0].code);
  EXPECT_TRUE(ReadWholeFile(file) == small);
}

// The disk fills in the middle of the file: the file fails as the disk's fault, and its resume
// file, whichever of its writes the disk refused, claims no byte that is not on the disk.
TEST_F(ChunkedDownloadTest, ADiskThatFillsMidFileLeavesARecordThatClaimsOnlyWhatIsOnIt) {
  testing_support::FillableDisk disk;
  NEED_TEST_DISK(disk.folder());
  server.AddFault({FaultKind::kThrottle, 100000});  // three seconds of steady data
  const std::string file = download_test::Narrow(disk.Join(L"small.bin"));
  ASSERT_TRUE(disk.LeaveRoom(40));  // about half the file
  manager.DownloadFile("files/small.bin", file, Md5Of(small), kSmallSize, RecordCompletion, nullptr, 5, 0, 0);
  ASSERT_TRUE(PumpUntilCompletions(1));
  EXPECT_EQ(-3, Completions()[0].code);
  EXPECT_NE(std::string::npos, Completions()[0].message.find(",write:(" + file + ") failed,errno:"))
      << Completions()[0].message;
  const int64_t claimed = download_test::ResumeBegin(file, 0);
  ASSERT_GE(claimed, 0) << "the record of the file's start is gone";
  const std::string onDisk = ReadWholeFile(file);
  ASSERT_LE(claimed, static_cast<int64_t>(onDisk.size()));
  EXPECT_TRUE(onDisk.compare(0, static_cast<size_t>(claimed), small, 0, static_cast<size_t>(claimed)) == 0);
  EXPECT_LT(claimed, kSmallSize);
}

TEST_F(ChunkedDownloadTest, FilesThatNeedNoTransferAreReportedAtOnce) {
  // Complete on disk, its resume file (when the program stopped before the final check) saying so.
  std::string done_file = LocalPath("small.bin");
  WriteWholeFile(done_file, small);
  WriteResumeFile(done_file, Md5Of(small), {{0, kSmallSize, kSmallSize - 1}});
  Download("small.bin", Md5Of(small), kSmallSize);
  ASSERT_EQ(1u, Completions().size());
  EXPECT_EQ(0, Completions()[0].code);
  EXPECT_EQ(kSmallSize, manager.doneBytes);
  EXPECT_FALSE(FileExists(done_file + ".cfg"));

  std::string empty_file = LocalPath("new\\folder\\empty.bin");
  manager.DownloadFile("files/empty.bin", empty_file, "", 0, RecordCompletion, nullptr, 5, 0, 0);
  ASSERT_EQ(2u, Completions().size());
  EXPECT_EQ(0, Completions()[1].code);
  EXPECT_TRUE(FileExists(empty_file));
  WriteWholeFile(empty_file, "left over");
  manager.DownloadFile("files/empty.bin", empty_file, "", 0, RecordCompletion, nullptr, 5, 0, 0);
  EXPECT_EQ("", ReadWholeFile(empty_file));  // an empty file is empty, whatever was there

  manager.ActiveHostList.clear();
  Download("small.bin", Md5Of(small), kSmallSize);
  ASSERT_EQ(4u, Completions().size());
  EXPECT_EQ(-1, Completions()[3].code);
  EXPECT_EQ("DownloadFile URL is empty", Completions()[3].message);
  EXPECT_TRUE(server.Requests().empty());
}

// Without an MD5 the size is the check: a short answer is never reported complete, and an older,
// longer file does not survive behind the new content.
TEST_F(ChunkedDownloadTest, FilesWithoutMd5AreCompleteOnlyAtTheirFullSize) {
  std::string file = LocalPath("small.bin");
  WriteWholeFile(file, std::string(kSmallSize + 5000, 'x'));
  download_test::Completion done = DownloadAndWait("small.bin", "", kSmallSize);
  EXPECT_EQ(0, done.code) << done.message;
  EXPECT_TRUE(ReadWholeFile(file) == small);

  Completions().clear();
  server.ClearLog();
  done = DownloadAndWait("small.bin", "", kSmallSize + 10);  // the server has 10 bytes fewer
  EXPECT_EQ(-3, done.code);
  // The file was asked for once on each host: naming another size leaves the host at once.
  EXPECT_EQ("33,206,the host's file has another size: bytes 0-299999/300000, 300010 listed", done.message);
  EXPECT_EQ(3u, server.Requests().size());
  EXPECT_EQ("", ReadWholeFile(file));  // nothing of the hosts' other file is written
}

// A map that lists a file far larger than the hosts have (about 3000 ranges of it): a range past
// the end of what a host has (416), or an answer naming the host's size, ends the file's tries on
// that host at once, and once both hosts have said so the file fails, with one error that says
// why. Each host is asked at most for the ranges running side by side when its first such answer
// arrives.
TEST_F(ChunkedDownloadTest, ASizeFarBeyondWhatTheHostsHaveFailsAfterOneRoundOfTheHosts) {
  manager.ActiveHostList = {server.HostUrl(0), server.HostUrl(1)};
  download_test::Completion done = DownloadAndWait("small.bin", Md5Of(small), 99999999999);
  EXPECT_EQ(-3, done.code);
  // The last answer is a 416 to a later range or the first range's Content-Range; both name the
  // host's size and the listed one.
  const bool pastTheEnd =
      done.message == "0,416,range past the end of the file on the host: 300000 bytes, 99999999999 listed";
  const bool otherSize =
      done.message == "33,206,the host's file has another size: bytes 0-33554431/300000, 99999999999 listed";
  EXPECT_TRUE(pastTheEnd || otherSize) << done.message;
  size_t asked[2] = {0, 0};
  for (const HttpRequest& request : server.Requests()) {
    ASSERT_LT(request.host, 2);
    ++asked[request.host];
  }
  EXPECT_GE(asked[1], 1u);
  for (size_t host : {0, 1}) EXPECT_LE(asked[host], 6u) << "host " << host;
  PumpFor(100);
  EXPECT_EQ(1u, Completions().size());
  EXPECT_TRUE(manager.activeTasks.empty());
  EXPECT_TRUE(manager.waitingTasks.empty());
}

TEST_F(ChunkedDownloadTest, AFullDiskIsAClearFailure) {
  std::string full_disk = download_test::Narrow(testing_support::SourcePath(L"tests\\fixtures\\full_disk"));
  manager.DownloadFile("files/small.bin", full_disk, "", kSmallSize, RecordCompletion, nullptr, 5, 0, 0);
  ASSERT_TRUE(PumpUntilCompletions(1));
  EXPECT_EQ(-3, Completions()[0].code);
  EXPECT_NE(std::string::npos, Completions()[0].message.find(",write:(" + full_disk + ") failed,errno:112"))
      << Completions()[0].message;
  EXPECT_EQ(1u, server.Requests().size());  // another host cannot make room on the disk
}

TEST_F(ChunkedDownloadTest, TheResumeFileAndProgressKeepPaceWhileDataKeepsArriving) {
  server.AddFault({FaultKind::kThrottle, 100000});  // three seconds of steady data
  const std::string md5 = Md5Of(small);
  Download("small.bin", md5, kSmallSize);
  bool saw_progress_in_resume_file = PumpUntil([&] {
    int64_t begin = download_test::ResumeBegin(LocalPath("small.bin"), 0);
    return begin > 0 && begin < kSmallSize;  // written while the range was still running
  });
  EXPECT_TRUE(saw_progress_in_resume_file);
  ASSERT_TRUE(PumpUntilCompletions(1));
  EXPECT_EQ(0, Completions()[0].code);
  auto progress = context.MessagesOf(MSG_DOWNLOAD_PROGRESS);
  ASSERT_GE(progress.size(), 3u);
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_LE(progress[i - 1].lparam, progress[i].lparam);
  EXPECT_FALSE(context.MessagesOf(MSG_DOWNLOAD_SPEED).empty());
}

// Without an MD5 nothing could ever resume the file, so no resume file is written for it, not even
// while its data arrives over several seconds.
TEST_F(ChunkedDownloadTest, AFileWithoutMd5GetsNoResumeFile) {
  const std::string resumeFile = LocalPath("small.bin") + ".cfg";
  server.AddFault({FaultKind::kThrottle, 100000});  // three seconds of steady data
  Download("small.bin", "", kSmallSize);
  bool sawResumeFile = false;
  ASSERT_TRUE(PumpUntil([&] {
    sawResumeFile = sawResumeFile || FileExists(resumeFile);
    return !Completions().empty();
  }));
  EXPECT_EQ(0, Completions()[0].code);
  EXPECT_FALSE(sawResumeFile);
  EXPECT_TRUE(ReadWholeFile(LocalPath("small.bin")) == small);
}

TEST_F(ChunkedDownloadTest, TheTraceLogIsEmptiedAtInitAndHoldsFailures) {
  std::string trace = LocalPath("save\\dltrace.log");
  EXPECT_TRUE(FileExists(trace));
  EXPECT_EQ("", ReadWholeFile(trace));
  server.AddFault({FaultKind::kStatus, 500});
  download_test::Completion done = DownloadAndWait("small.bin", Md5Of(small), kSmallSize);
  EXPECT_EQ(-3, done.code);
  EXPECT_EQ("files/small.bin:0,500\n", ReadWholeFile(trace));
  manager.Init();
  EXPECT_EQ("", ReadWholeFile(trace));
}

}  // namespace

// Game passes that meet a fault of the service: each ends in a clear error or gets round the
// fault, and never leaves the game folder other than a map describes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "app/json/json_util.h"
#include "app/records/apply_list.h"
#include "update/apply/apply_paths.h"
#include "app/context/main_window_messages.h"
#include "support/pattern_content.h"
#include "update/download/chunk_range.h"
#include "update/download/download_manager.h"
#include "update/passes/update_pass_fixture.h"
#include "update/patch_builder.h"

namespace {

using pass_testing::Failure;
using pass_testing::PatchFixture;
using pass_testing::Files;
using pass_testing::RecordedBox;
using pass_testing::UpdatePassTest;
using test_servers::FaultKind;
using test_servers::HttpRequest;
using testing_support::FileExists;
using testing_support::PatternContent;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

const std::string kOldVersion = "10077_1_0";
const std::string kNewVersion = "10077_2_0";
const std::string kBigPath = "Data/big.pak";
const Files kOldFiles = {{"TOLV.exe", "old game"}, {"Data/a.txt", "old a"}};
const Files kNewFiles = {{"TOLV.exe", "new game"}, {"Data/a.txt", "new a"}, {kBigPath, PatternContent(5, 3 << 20)}};

// The number of requests for a path.
size_t RequestsFor(const std::vector<HttpRequest>& log, const std::string& path) {
  return static_cast<size_t>(
      std::count_if(log.begin(), log.end(), [&path](const HttpRequest& request) { return request.path == path; }));
}

class FailingGamePassTest : public UpdatePassTest {
 protected:
  // Drives the transfers, with no state ticking, until the service's log shows what is awaited.
  bool PumpUntil(const std::function<bool(const std::vector<HttpRequest>&)>& seen) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
      if (seen(server_.Requests())) return true;
      OnWorker([] { DownloadManager::Instance().Pump(); });
    }
    return false;
  }

  // The pass rests in the exception state with the update error box offering a retry.
  void ExpectRetryOffered(const Failure& failure) {
    std::vector<RecordedBox> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].request.yesKey, L"STRING_ERROR_RETRY");
    EXPECT_EQ(boxes[0].request.noKey, L"STRING_CANCEL");
    const std::wstring detail = boxes[0].request.detailText;
    EXPECT_NE(detail.find(std::wstring(failure.text.begin(), failure.text.end())), std::wstring::npos);
  }
};

TEST_F(FailingGamePassTest, GateDownThenUpTheRetryRunsAPassThatInstalls) {
  const std::string map = PublishGame(kNewVersion, kNewFiles);
  ServeGameGate();
  server_.AddFault({FaultKind::kStatus, 503, -1, "/get/urls"});

  ASSERT_EQ(RunPass(kGamePass), kExceptionStateId);
  const Failure failure = CurrentFailure();
  EXPECT_LT(failure.code, 0);
  EXPECT_EQ(failure.text.rfind("Request Failed:", 0), 0u) << failure.text;
  EXPECT_NE(failure.detail.find("get/urls"), std::string::npos) << failure.detail;
  ExpectRetryOffered(failure);
  EXPECT_FALSE(FileExists(GamePath(L"version_map.txt")));

  server_.ClearFaults();
  context_.disableAutoEnterGame = true;  // the retried pass ends without starting the game
  AnswerBox(0, 1);
  ASSERT_EQ(TickUntilResting(), kEnterGameStateId) << CurrentFailure().text << CurrentFailure().detail;
  EXPECT_EQ(GameMismatches(map), std::vector<std::string>());
}

struct HostFaultCase {
  const char* name;
  FaultKind kind;
  int64_t value;
};

class HostFaultPassTest : public UpdatePassTest, public ::testing::WithParamInterface<HostFaultCase> {};

// The first download host breaks the big file on every try (a reset resumes, but three of them
// bring less than the file); the pass takes it from the next host.
TEST_P(HostFaultPassTest, TheNextHostCompletesTheUpdate) {
  InstallGame(kOldVersion, kOldFiles);
  const std::string map = PublishGame(kNewVersion, kNewFiles);
  ServeGameGate();
  server_.AddFault({GetParam().kind, GetParam().value, 0, "/" + kBigPath});

  ASSERT_EQ(RunPass(kGamePass), kEnterGameStateId) << CurrentFailure().text << CurrentFailure().detail;
  EXPECT_EQ(GameMismatches(map), std::vector<std::string>());
  int firstHost = 0, nextHost = 0;
  for (const HttpRequest& request : server_.Requests()) {
    if (request.path != "/" + kBigPath) continue;
    ++(request.host == 0 ? firstHost : nextHost);
  }
  EXPECT_GE(firstHost, 1);
  EXPECT_GE(nextHost, 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, HostFaultPassTest,
                         ::testing::Values(HostFaultCase{"ResetMidDownload", FaultKind::kReset, 256 << 10},
                                           HostFaultCase{"CorruptByte", FaultKind::kFlipByte, 123457}),
                         [](const ::testing::TestParamInfo<HostFaultCase>& info) { return info.param.name; });

// A download host that answers a file's ranges with the whole file: each range has its tries
// there and is then fetched from the next host. With no other host the pass fails, and its error
// box names the host's fault, not the disk.
TEST_F(FailingGamePassTest, AHostThatIgnoresRangesIsLeftForTheNextAndNamedWhenItIsTheOnlyOne) {
  const std::string bigPath = "/" + kBigPath;
  // Two ranges: a whole one and a short one.
  const int64_t size = kRangeBytes + 4321;
  std::string map = PublishGame(kNewVersion, {{"TOLV.exe", "new game"}, {kBigPath, PatternContent(7, size)}});
  ServeGameGate();
  server_.AddFault({FaultKind::kIgnoreRange, 0, 0, bigPath});

  ASSERT_EQ(RunPass(kGamePass), kEnterGameStateId) << CurrentFailure().text << CurrentFailure().detail;
  EXPECT_EQ(GameMismatches(map), std::vector<std::string>());
  int asked[2] = {0, 0};
  for (const HttpRequest& request : server_.Requests()) {
    if (request.path == bigPath) ++asked[request.host];
  }
  EXPECT_EQ(asked[0], 6);  // 3 tries for each of the two ranges
  EXPECT_EQ(asked[1], 2);
  const std::string trace = ReadFileBytes(WorkPath(L"save\\dltrace.log"));
  EXPECT_NE(trace.find(kBigPath + ":33,200,the host ignored the byte range 0-33554431: 200 with the whole file from " +
                       server_.HostUrl(0) + "\n"),
            std::string::npos)
      << trace;

  map = PublishGame("10077_3_0", {{"TOLV.exe", "newer game"}, {kBigPath, PatternContent(8, size)}});
  ServeGateReply(R"({"DlcAddr": [")" + server_.HostUrl(0) + R"("]})");
  ASSERT_EQ(RunPass(kGamePass), kExceptionStateId);
  const Failure failure = CurrentFailure();
  EXPECT_EQ(failure.code, -3);
  EXPECT_EQ(failure.text.rfind("33,200,the host ignored the byte range ", 0), 0u) << failure.text;
  EXPECT_EQ(failure.detail, kBigPath);
  ExpectRetryOffered(failure);
  EXPECT_EQ(Boxes()[0].request.contentKey, L"STRING_ERROR_UPDATE");
  EXPECT_NE(Boxes()[0].request.detailText.find(L": 200 with the whole file("), std::wstring::npos);
}

TEST_F(FailingGamePassTest, AGarbageGateReplyIsAClearErrorAndALongOneIsSaved) {
  const std::string shortReply = "<html>busy</html>";
  const std::string longReply = "<html>" + std::string(200, 'x') + "</html>";
  struct Case {
    const std::string& reply;
    std::string detail;
  } cases[] = {{shortReply, shortReply},
               {longReply, "The information has been saved to file:exception/response.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    ServeGateReply(c.reply);
    ASSERT_EQ(RunPass(kGamePass), kExceptionStateId);
    const Failure failure = CurrentFailure();
    EXPECT_EQ(failure.code, 0);
    EXPECT_EQ(failure.text.rfind("Parse Failed:", 0), 0u) << failure.text;
    EXPECT_EQ(failure.detail, c.detail);
  }
  EXPECT_EQ(ReadFileBytes(WorkPath(L"exception\\response.txt")), longReply);
  EXPECT_EQ(RequestedPaths(), (std::vector<std::string>{"/get/urls", "/get/urls"}));
}

// No download hosts: a clear error at once, and files left in the update folder by an earlier
// pass are not applied.
TEST_F(FailingGamePassTest, NoDownloadHostsIsAClearErrorThatAppliesNothing) {
  InstallGame(kOldVersion, kOldFiles);
  PublishGame(kNewVersion, kNewFiles);
  CreateDirectoryW(WorkPath(L"update").c_str(), nullptr);
  CreateDirectoryW(WorkPath(L"update\\Data").c_str(), nullptr);
  ASSERT_TRUE(WriteFileBytes(WorkPath(L"update\\Data\\a.txt"), "new a"));
  ServeGateReply(R"({"DlcAddr": []})");

  ASSERT_EQ(RunPass(kGamePass), kExceptionStateId);
  const Failure failure = CurrentFailure();
  EXPECT_EQ(failure.code, 0);
  EXPECT_EQ(failure.text, "Invalid DlcAddr");
  ExpectRetryOffered(failure);
  EXPECT_EQ(RequestedPaths(), std::vector<std::string>{"/get/urls"});
  EXPECT_EQ(GameMismatches(MapText(kOldVersion, kOldFiles)), std::vector<std::string>());
  EXPECT_EQ(context_.localGameVersion.Get(), kOldVersion);
}

// A remote map whose names would reach outside the game or update folder is refused before any
// file is fetched or written: from the gate reply (then the map is fetched, which shows the
// gate's was not taken) and from the download host.
TEST_F(FailingGamePassTest, AMapWithUnsafeNamesIsRefusedBeforeAnythingIsWritten) {
  const std::string md5 = Md5Of("x");
  struct Case {
    std::string path;
    std::string md5;
    std::string version;
  } cases[] = {{"../outside.txt", md5, kNewVersion},
               {"Data/../../outside.txt", md5, kNewVersion},
               {"C:/outside.txt", md5, kNewVersion},
               {"Data/a.txt", "../../outside", kNewVersion},
               {"Data/a.txt", md5, "../outside"},
               {"Data/a.txt", md5, "..\\outside"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + c.md5 + " " + c.version);
    Json::Value map;
    map["version"] = c.version;
    map["list"][c.path]["md5"] = c.md5;
    map["list"][c.path]["size"] = 1;
    server_.AddFile("/version_map.txt", FormatJsonText(map));
    ServeGameGate(FormatJsonText(map));
    server_.ClearLog();
    ASSERT_EQ(RunPass(kGamePass), kExceptionStateId);
    const Failure failure = CurrentFailure();
    EXPECT_EQ(failure.text.rfind("Load Failed:", 0), 0u) << failure.text;
    EXPECT_EQ(RequestedPaths(), (std::vector<std::string>{"/get/urls", "/version_map.txt"}));
  }
  EXPECT_FALSE(FileExists(WorkPath(L"outside.txt")));
  EXPECT_FALSE(FileExists(WorkPath(L"outside")));
  EXPECT_FALSE(FileExists(GamePath(L"version_map.txt")));
  EXPECT_FALSE(FileExists(GamePath(L"tmp_version_map.txt")));
}

// A file above 4 GiB keeps its size from the map to the download total; its failed transfer
// ends the pass with the job's code, text and path in the error box.
TEST_F(FailingGamePassTest, AFileAbove4GiBKeepsItsSizeAndItsFailureIsShown) {
  const int64_t huge = (5LL << 30) + 3;
  Json::Value map;
  map["version"] = kNewVersion;
  map["list"]["Data/a.txt"]["md5"] = Md5Of("new a");
  map["list"]["Data/a.txt"]["size"] = 5;
  map["list"]["Data/huge.pak"]["md5"] = "0123456789abcdef0123456789abcdef";
  map["list"]["Data/huge.pak"]["size"] = static_cast<Json::Int64>(huge);
  server_.AddFile("/version_map.txt", FormatJsonText(map));
  server_.AddFile("/Data/a.txt", "new a");
  server_.AddFault({FaultKind::kStatus, 404, -1, "/Data/huge.pak"});
  ServeGateReply(R"({"DlcAddr": [")" + server_.HostUrl(0) + R"("]})");  // one host: fewer tries to wait for

  ASSERT_EQ(RunPass(kGamePass), kExceptionStateId);
  const std::vector<state_testing::WindowMessage> totals = WindowMessages({MSG_DOWNLOAD_PROGRESS});
  ASSERT_FALSE(totals.empty());
  EXPECT_EQ(totals[0].wParam, huge + 5);
  const Failure failure = CurrentFailure();
  EXPECT_LT(failure.code, 0);
  EXPECT_NE(failure.detail.find("Data/huge.pak"), std::string::npos) << failure.detail;
  ExpectRetryOffered(failure);
  EXPECT_EQ(Boxes()[0].request.detailText.rfind(std::to_wstring(failure.code) + L"\n", 0), 0u);
  EXPECT_FALSE(FileExists(GamePath(L"Data\\huge.pak")));
}

// The jobs of a failed download run on while the next pass asks the gate, whose list (one host)
// is then the active one. A leftover job that tries again asks its own download host for its
// file: never the gate, and never an entry past the end of the gate's list.
TEST_F(FailingGamePassTest, LeftoverJobsOfAFailedDownloadKeepTheirOwnHosts) {
  const std::string dlc = server_.HostUrl(1);
  const std::string slow = "/Data/b.bin";
  const std::string map = PublishGame(
      kNewVersion, {{"TOLV.exe", "new game"}, {"Data/a.txt", "new a"}, {slow.substr(1), PatternContent(4, 50000)}});
  ServeGateReply(R"({"DlcAddr": [")" + dlc + R"(", ")" + dlc + R"("]})");
  server_.AddFault({FaultKind::kStatus, 500, -1, "/Data/a.txt"});  // fails the download
  // The slow file fails its three tries on the first entry, then stalls on the second.
  for (int attempt = 1; attempt <= 3; ++attempt) server_.AddFault({FaultKind::kStatus, 500, 1, slow, attempt});
  server_.AddFault({FaultKind::kStall, 1000, 1, slow, 4});

  ASSERT_EQ(RunPass(kGamePass), kExceptionStateId);
  ASSERT_TRUE(PumpUntil([&](const std::vector<HttpRequest>& log) { return RequestsFor(log, slow) == 4; }));
  // The next pass fails at the gate and rests with the gate's hosts active.
  server_.AddFault({FaultKind::kStatus, 503, -1, "/get/urls"});
  ASSERT_EQ(RunPass(kGamePass), kExceptionStateId);
  ASSERT_EQ(DownloadManager::Instance().ActiveHostList, std::vector<std::string>{server_.HostUrl(0)});

  server_.ClearFaults();
  server_.ReleaseStalls();  // the stalled try ends short: the job tries again
  ASSERT_TRUE(PumpUntil([&](const std::vector<HttpRequest>& log) { return RequestsFor(log, slow) >= 5; }));
  for (const HttpRequest& request : server_.Requests()) {
    if (request.path == slow) {
      EXPECT_EQ(request.host, 1) << "try " << request.try_number;
    }
  }

  ASSERT_EQ(RunPass(kGamePass), kEnterGameStateId) << CurrentFailure().text << CurrentFailure().detail;
  EXPECT_EQ(GameMismatches(map), std::vector<std::string>());
}

// An apply was cut off after it had put every file in place: the next pass only commits the map.
// When the installed map cannot be replaced (another program holds it open: access denied), that
// is the pass's disk failure as it is the apply's: the player is told and offered a retry,
// nothing is started, and the retry commits the map.
TEST_F(FailingGamePassTest, AMapThatCannotBeCommittedFailsThePassAndTheRetryCommitsIt) {
  InstallGame(kOldVersion, kOldFiles);
  const Files newFiles = {{"TOLV.exe", "new game"}, {"Data/a.txt", "new a"}};
  const std::string map = PublishGame(kNewVersion, newFiles);
  ServeGameGate();
  std::vector<std::string> applied;
  for (const auto& file : newFiles) {
    ASSERT_TRUE(WriteFileBytes(GamePath(WidePathOf(file.first)), file.second));
    applied.push_back(file.first);
  }
  CreateDirectoryW(WorkPath(L"update").c_str(), nullptr);
  ASSERT_TRUE(WriteApplyList(".\\update\\apply_list.txt", kNewVersion, applied));
  const std::string installedMap = ReadFileBytes(GamePath(L"version_map.txt"));
  HANDLE held = CreateFileW(GamePath(L"version_map.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  context_.enterGameAfterPass = true;

  const int rested = RunPass(kGamePass);
  CloseHandle(held);
  ASSERT_EQ(rested, kExceptionStateId);
  const Failure failure = CurrentFailure();
  EXPECT_EQ(failure.text, "Apply Failed");
  EXPECT_EQ(failure.detail, " version_map.txt(5) ");
  const std::vector<RecordedBox> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].request.contentText, L"STRING_ERROR_DISK_WRITE");
  EXPECT_EQ(boxes[0].request.yesKey, L"STRING_ERROR_RETRY");
  EXPECT_EQ(boxes[0].request.noKey, L"STRING_CANCEL");
  EXPECT_EQ(ReadFileBytes(GamePath(L"version_map.txt")), installedMap);
  EXPECT_EQ(context_.localGameVersion.Get(), kOldVersion);

  context_.disableAutoEnterGame = true;  // the retried pass ends without starting the game
  AnswerBox(0, 1);
  ASSERT_EQ(TickUntilResting(), kEnterGameStateId) << CurrentFailure().text << CurrentFailure().detail;
  EXPECT_EQ(ReadFileBytes(GamePath(L"version_map.txt")), map);
  EXPECT_EQ(GameMismatches(map), std::vector<std::string>());
  EXPECT_FALSE(FileExists(WorkPath(L"update\\apply_list.txt")));
}

struct BrokenPatchCase {
  const char* name;
  int patchOption;
  bool patchBuilds;     // false: the patch is not a patch at all
  bool baseAsMapped;    // false: the installed file is not the one its map (and the patch) expect
};

class BrokenPatchTest : public FailingGamePassTest, public ::testing::WithParamInterface<BrokenPatchCase> {};

// A patch that does not build, or builds another file than the map lists, is thrown away with
// what it built, and the file is fetched whole in the same pass: the pass heals the folder. The
// other patches still apply.
TEST_P(BrokenPatchTest, AFailedPatchIsDiscardedAndItsFileFetchedWholeInTheSamePass) {
  const std::string base = PatchFixture(L"edit.old");
  InstallGame(kOldVersion, {{"TOLV.exe", "old game"}, {"Data/broken.bin", base}, {"Data/sound.bin", base}});
  if (!GetParam().baseAsMapped) {
    ASSERT_TRUE(WriteFileBytes(GamePath(L"Data\\broken.bin"), base.substr(0, base.size() / 2) + "changed by hand"));
  }
  const std::string edited = PatchFixture(L"edit.new");
  const std::string map = PublishGame(
      kNewVersion, {{"TOLV.exe", "new game"}, {"Data/broken.bin", edited}, {"Data/sound.bin", edited}});
  const std::string patch = PatchFixture(L"edit.patch");
  PublishPatches(kOldVersion, {{"TOLV.exe", patch_testing::WholeFilePatch("new game")},
                               {"Data/broken.bin", GetParam().patchBuilds ? patch : "not a patch at all"},
                               {"Data/sound.bin", patch}});
  ServeGameGate();
  context_.patchOption = GetParam().patchOption;

  ASSERT_EQ(RunPass(kGamePass), kEnterGameStateId) << CurrentFailure().text << CurrentFailure().detail;
  EXPECT_EQ(GameMismatches(map), std::vector<std::string>());
  EXPECT_EQ(ReadFileBytes(GamePath(L"version_map.txt")), map);
  const std::vector<std::string> paths = RequestedPaths();
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/patchs/" + kOldVersion + "/Data/broken.bin.patch"), 1);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/Data/broken.bin"), 1);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/Data/sound.bin"), 0);
  for (const wchar_t* left : {L"update\\Data\\broken.bin.patch", L"update\\Data\\broken.bin",
                              L"update\\Data\\broken.bin.patching~", L"update\\apply_list.txt"}) {
    EXPECT_FALSE(FileExists(WorkPath(left))) << testing::PrintToString(std::wstring(left));
  }
  EXPECT_TRUE(Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenPatchTest,
                         ::testing::Values(BrokenPatchCase{"NotAPatchStreamed", 2, false, true},
                                           BrokenPatchCase{"NotAPatchInMemory", 1, false, true},
                                           BrokenPatchCase{"OtherBaseStreamed", 2, true, false},
                                           BrokenPatchCase{"OtherBaseInMemory", 1, true, false}),
                         [](const ::testing::TestParamInfo<BrokenPatchCase>& info) { return info.param.name; });

}  // namespace

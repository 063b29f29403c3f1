#include "update/states/download_files_state.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "app/files/file_util.h"
#include "app/context/main_window_messages.h"
#include "app/versions/version_map.h"
#include "servers/update_service_server.h"
#include "support/ascii_text.h"
#include "support/child_process.h"
#include "support/pattern_content.h"
#include "update/states/patch_names.h"
#include "update/download/download_manager.h"
#include "update/download/resume_file.h"
#include "update/state_test_kit.h"

namespace {

using state_test::Md5Of;
using state_test::StandInState;
using testing_support::FileExists;
using testing_support::PatternContent;
using testing_support::ReadFileBytes;
using testing_support::Wide;
using testing_support::WriteFileBytes;
using test_servers::Fault;
using test_servers::FaultKind;
using test_servers::HttpRequest;
using test_servers::UpdateServiceServer;

const std::string kSmall = PatternContent(0, 100000);

// The absolute form of a folder, without a trailing separator.
std::wstring Absolute(const std::wstring& folder) {
  wchar_t full[MAX_PATH];
  // The call fills the buffer and returns the length without the terminator. Both arguments are
  // evaluated before the string is built, so the buffer is ready when it is copied.
  std::wstring path(full, GetFullPathNameW(folder.c_str(), MAX_PATH, full, nullptr));
  while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  return path;
}
// 3 MiB, or 3145728 bytes, which leaves room for the pre-download test to stop after 1 MiB and
// resume.
const std::string kBig = PatternContent(7, 3 << 20);
const std::string kNewExe = "the new game executable";
// The text is 37 bytes long, the size written by hand in the patch map entries below. Changing it
// means changing those entries too.
const std::string kExePatch = "a patch that makes the new executable";

class DownloadFilesStateTest : public state_test::UpdateStateTest {
 protected:
  void SetUp() override {
    UpdateStateTest::SetUp();
    // The tests rely on these versions in paths: the local game version names the patch folder
    // "patchs/10077_1_0", the remote one names the pre-download folder, and the launcher's "1.2.0"
    // appears as "1_2_0".
    context_.localGameVersion.Set("10077_1_0");
    context_.remoteGameVersion.Set("10077_2_0");
    context_.localLauncherVersion.Set("1.2.0");
    UseDownloadHosts(server_.HostUrls());
    server_.AddFile("/Data/a.bin", kSmall);
    server_.AddFile("/Data/big.bin", kBig);
    update_["Data/a.bin"] = VersionMapEntry{Md5Of(kSmall), static_cast<int64_t>(kSmall.size())};
    update_["Data/big.bin"] = VersionMapEntry{Md5Of(kBig), static_cast<int64_t>(kBig.size())};
  }
  void TearDown() override {
    UpdateStateTest::TearDown();
    // A game pass leaves the result of its probe in this flag and one test sets it by hand, so it
    // is put back for the next test.
    useDiffPatchExtension = false;
  }

  DownloadSuccessors Successors() {
    DownloadSuccessors successors;
    successors.makeApplyUpdateState = [](UpdateMode mode) { return StandIn(kApplyUpdateStateId, mode); };
    successors.makeEnterGameState = [] { return StandIn(kEnterGameStateId, kGamePass); };
    successors.makeExceptionState = StandInException;
    return successors;
  }

  // Starts the download state of the pass with the update map and runs it until it hands over.
  int Run(UpdateMode mode) {
    SetMap(mode == kGamePass ? kUpdateGameVersionKey : kUpdateLauncherVersionKey, update_);
    Enter(std::make_unique<DownloadFilesState>(mode, Successors()));
    // A non-fatal check, since a fatal one needs a function returning void. After a timeout the id
    // returned is still the download state's, so the caller's comparison fails too.
    EXPECT_TRUE(TickUntil([this] { return context_.currentState->GetId() != kDownloadFilesStateId; }));
    return CurrentId();
  }

  // Matches the exact path and keeps the order of the server's list, from which the pre-download
  // test takes the first element.
  std::vector<HttpRequest> RequestsFor(const std::string& path) {
    std::vector<HttpRequest> found;
    for (const HttpRequest& request : server_.Requests()) {
      if (request.path == path) found.push_back(request);
    }
    return found;
  }

  std::wstring PreDownloadFolder() { return PathOf(L"update\\predownload\\10077_2_0"); }
  // A pre-downloaded file is named by the MD5 of its content, not by its game path. The state can
  // thus find it from the MD5 in the update map.
  void PreDownload(const std::string& content) {
    MakeFolders(PreDownloadFolder());
    WriteFileBytes(PreDownloadFolder() + L"\\" + Wide(Md5Of(content)), content);
  }
  static void MakeFolders(const std::wstring& folder) { MakeDirectoryPathW(folder); }

  // Two hosts, numbered 0 and 1 in the recorded requests, are the fewest that can show a file
  // moving from one to the next.
  UpdateServiceServer server_{2};
  VersionMap update_;
};

TEST_F(DownloadFilesStateTest, GamePassFetchesWholeFilesAndPatchesThenHandsOverToTheApply) {
  server_.AddFile("/patchs/10077_1_0/TOLV.exe.patch", kExePatch);
  update_["TOLV.exe"] = VersionMapEntry{Md5Of(kNewExe), static_cast<int64_t>(kNewExe.size())};
  // The two maps describe different things under one name: the update map has the MD5 and size of
  // the finished executable, the patch map those of the patch to be fetched.
  SetMap(kGamePatchVersionKey, VersionMap{{"TOLV.exe", VersionMapEntry{Md5Of(kExePatch), 37}}});

  EXPECT_EQ(Run(kGamePass), kApplyUpdateStateId);
  WithCurrent([](State* state) { EXPECT_EQ(state->mode, kGamePass); });
  EXPECT_EQ(ReadFileBytes(PathOf(L"update\\Data\\a.bin")), kSmall);
  EXPECT_EQ(ReadFileBytes(PathOf(L"update\\Data\\big.bin")), kBig);
  EXPECT_EQ(ReadFileBytes(PathOf(L"update\\TOLV.exe.patch")), kExePatch);
  EXPECT_FALSE(useDiffPatchExtension);
  // A path found in the patch map is fetched only as a patch, never whole as well.
  EXPECT_TRUE(RequestsFor("/TOLV.exe").empty());

  std::vector<RecordedMessage> refresh = MessagesOf(MSG_REFRESH_TEXT);
  ASSERT_FALSE(refresh.empty());
  EXPECT_EQ(refresh[0].wParam, 0);
  EXPECT_EQ(refresh[0].lParam, 0);
  std::vector<RecordedMessage> progress = MessagesOf(MSG_DOWNLOAD_PROGRESS);
  ASSERT_FALSE(progress.empty());
  // wParam holds the total and lParam the bytes done. Here the total is 100000 + 3145728 + 37 =
  // 3245765: the patch counts with its own size, not with that of the executable it makes.
  EXPECT_EQ(progress[0].wParam, static_cast<int64_t>(kSmall.size() + kBig.size() + kExePatch.size()));
  EXPECT_EQ(progress[0].lParam, 0);
  EXPECT_EQ(progress.back().lParam, progress[0].wParam);
}

TEST_F(DownloadFilesStateTest, WithoutThePatchProbeFileThePatchesAreQzdiffFiles) {
  // Only the .qzdiff file is served. The probe for "TOLV.exe.patch" finds nothing, which is not an
  // error but the sign to use the other suffix.
  server_.AddFile("/patchs/10077_1_0/TOLV.exe.qzdiff", kExePatch);
  update_["TOLV.exe"] = VersionMapEntry{Md5Of(kNewExe), static_cast<int64_t>(kNewExe.size())};
  SetMap(kGamePatchVersionKey, VersionMap{{"TOLV.exe", VersionMapEntry{Md5Of(kExePatch), 37}}});

  EXPECT_EQ(Run(kGamePass), kApplyUpdateStateId);
  EXPECT_TRUE(useDiffPatchExtension);
  EXPECT_EQ(ReadFileBytes(PathOf(L"update\\TOLV.exe.qzdiff")), kExePatch);
}

TEST_F(DownloadFilesStateTest, LauncherPassDoesNotProbeAndUsesTheLauncherPatchFolder) {
  update_["launcher.exe"] = VersionMapEntry{Md5Of(kNewExe), static_cast<int64_t>(kNewExe.size())};
  // The patch lies in the folder of the launcher's version. A pass that used the game's version
  // would ask for a path the server does not have.
  server_.AddFile("/patchs/1_2_0/launcher.exe.patch", kExePatch);
  SetMap(kLauncherPatchVersionKey, VersionMap{{"launcher.exe", VersionMapEntry{Md5Of(kExePatch), 37}}});

  EXPECT_EQ(Run(kLauncherPass), kApplyUpdateStateId);
  WithCurrent([](State* state) { EXPECT_EQ(state->mode, kLauncherPass); });
  EXPECT_EQ(ReadFileBytes(PathOf(L"update\\launcher.exe.patch")), kExePatch);
  EXPECT_TRUE(RequestsFor("/patchs/1_2_0/TOLV.exe.patch").empty());
}

TEST_F(DownloadFilesStateTest, LauncherPatchesKeepTheirSuffixWhateverTheLastGameProbeFound) {
  useDiffPatchExtension = true;  // a game probe found no "TOLV.exe.patch"
  update_["launcher.exe"] = VersionMapEntry{Md5Of(kNewExe), static_cast<int64_t>(kNewExe.size())};
  // Only the .patch file is served, so a launcher pass that obeyed the flag would fail its
  // download.
  server_.AddFile("/patchs/1_2_0/launcher.exe.patch", kExePatch);
  SetMap(kLauncherPatchVersionKey, VersionMap{{"launcher.exe", VersionMapEntry{Md5Of(kExePatch), 37}}});

  EXPECT_EQ(Run(kLauncherPass), kApplyUpdateStateId);
  EXPECT_EQ(ReadFileBytes(PathOf(L"update\\launcher.exe.patch")), kExePatch);
  EXPECT_TRUE(RequestsFor("/patchs/1_2_0/launcher.exe.qzdiff").empty());
}

TEST_F(DownloadFilesStateTest, AFailedProbeFailsTheGamePassBeforeAnyFile) {
  // A missing probe file selects the other suffix, but a 500 does not tell whether the file
  // exists. The pass cannot choose a suffix and has to stop.
  server_.AddFault(Fault{FaultKind::kStatus, 500, -1, "/patchs/10077_1_0/TOLV.exe.patch"});

  EXPECT_EQ(Run(kGamePass), kExceptionStateId);
  state_test::Failure failure = CurrentFailure();
  EXPECT_EQ(failure.code, -2);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test: the
  // detail may go on after the path.
  EXPECT_EQ(failure.detail.rfind("patchs/10077_1_0/TOLV.exe.patch", 0), 0u) << failure.detail;
  EXPECT_TRUE(failure.retryAllowed);
  EXPECT_TRUE(RequestsFor("/Data/a.bin").empty());
}

// A game pass rests in the exception state with the job's failure; a launcher pass just ends.
TEST_F(DownloadFilesStateTest, AFileFailingOnEveryHostFailsThePass) {
  server_.AddFault(Fault{FaultKind::kStatus, 500, -1, "/Data/a.bin"});
  EXPECT_EQ(Run(kGamePass), kExceptionStateId);
  state_test::Failure failure = CurrentFailure();
  EXPECT_EQ(failure.code, -3);
  EXPECT_TRUE(failure.failedFolder.empty());
  EXPECT_EQ(failure.detail, "Data/a.bin");
  EXPECT_NE(failure.text.find("500"), std::string::npos) << failure.text;
  EXPECT_TRUE(failure.retryAllowed);
  std::vector<HttpRequest> tries = RequestsFor("/Data/a.bin");
  // A request to host 1 shows that the pass gave up only after trying the second host.
  EXPECT_TRUE(std::any_of(tries.begin(), tries.end(), [](const HttpRequest& r) { return r.host == 1; }));

  // The fault is still in place, so the launcher pass meets the same failure, yet it goes on to
  // the game instead of the exception state.
  EXPECT_EQ(Run(kLauncherPass), kEnterGameStateId);
}

// A file the disk refuses (here: its name is taken by a folder, so it cannot be opened for
// writing) fails the pass as a disk problem naming the launcher's folder, where the update
// folder lies; a server's failure names no folder.
TEST_F(DownloadFilesStateTest, AFileTheDiskRefusesFailsThePassNamingTheFolder) {
  MakeFolders(PathOf(L"update\\Data\\a.bin"));
  EXPECT_EQ(Run(kGamePass), kExceptionStateId);
  state_test::Failure failure = CurrentFailure();
  EXPECT_EQ(failure.code, -2);
  EXPECT_NE(failure.text.find("open:("), std::string::npos) << failure.text;
  // The folder is reported in absolute form without a trailing separator, so the expected path is
  // brought to that form before comparing.
  EXPECT_EQ(failure.failedFolder, Absolute(folder_.path())) << failure.text;
  EXPECT_TRUE(failure.retryAllowed);
}

TEST_F(DownloadFilesStateTest, AHostFailingMidDownloadHandsTheFileToTheNextHost) {
  // The third field picks the host: 0 breaks only the first one, while the -1 of other tests
  // covers both.
  server_.AddFault(Fault{FaultKind::kReset, 200000, 0, "/Data/big.bin"});

  EXPECT_EQ(Run(kGamePass), kApplyUpdateStateId);
  EXPECT_EQ(ReadFileBytes(PathOf(L"update\\Data\\big.bin")), kBig);
  std::vector<HttpRequest> tries = RequestsFor("/Data/big.bin");
  // These checks ask only that each host saw some request, so they hold however many requests the
  // transfer takes.
  EXPECT_TRUE(std::any_of(tries.begin(), tries.end(), [](const HttpRequest& r) { return r.host == 0; }));
  EXPECT_TRUE(std::any_of(tries.begin(), tries.end(), [](const HttpRequest& r) { return r.host == 1; }));
}

TEST_F(DownloadFilesStateTest, PreDownloadedFilesArePlacedInsteadOfFetched) {
  PreDownload(kSmall);
  // Half of the big file came before the pre-download was interrupted.
  const std::wstring partial = PreDownloadFolder() + L"\\" + Wide(Md5Of(kBig));
  PreDownload(kBig.substr(0, 1 << 20));
  // PreDownload named the file by the MD5 of the cut content. The state looks for the MD5 of the
  // whole file, so the partial file is moved to that name.
  MoveFileW((PreDownloadFolder() + L"\\" + Wide(Md5Of(kBig.substr(0, 1 << 20)))).c_str(), partial.c_str());
  // One range is left to fetch: index 0, from byte 1048576 to the last byte, 3145727. The end is
  // inclusive, hence the size minus one.
  WriteResumeFile(std::string(partial.begin(), partial.end()), Md5Of(kBig),
                  FileChunkList{{0, 1 << 20, static_cast<int64_t>(kBig.size()) - 1}});
  // An unfinished pre-download is set up with this temporary map and the partial file. The next
  // test has neither and expects no message box.
  WriteFileBytes(PreDownloadFolder() + L"\\tmp_predownload_version_map.txt", "{}");

  EXPECT_EQ(Run(kGamePass), kApplyUpdateStateId);
  EXPECT_EQ(ReadFileBytes(PathOf(L"update\\Data\\a.bin")), kSmall);
  EXPECT_EQ(ReadFileBytes(PathOf(L"update\\Data\\big.bin")), kBig);
  EXPECT_TRUE(RequestsFor("/Data/a.bin").empty());
  std::vector<HttpRequest> big = RequestsFor("/Data/big.bin");
  ASSERT_FALSE(big.empty());
  // The first request already starts at 1048576, the begin of the saved range, so the bytes on
  // disk are not fetched again.
  EXPECT_EQ(big[0].range.rfind("bytes=1048576-", 0), 0u) << big[0].range;
  // Placing a file leaves the pre-downloaded one where it was.
  EXPECT_TRUE(FileExists(PreDownloadFolder() + L"\\" + Wide(Md5Of(kSmall))));

  // Only the job that was fetched counts; the bytes already there are done.
  std::vector<RecordedMessage> progress = MessagesOf(MSG_DOWNLOAD_PROGRESS);
  // Messages with a zero total are skipped, because one may come before the jobs are counted.
  auto total = std::find_if(progress.begin(), progress.end(), [](const RecordedMessage& m) { return m.wParam != 0; });
  ASSERT_NE(total, progress.end());
  EXPECT_EQ(total->wParam, static_cast<int64_t>(kBig.size()));
  EXPECT_EQ(total->lParam, 1 << 20);

  // That pre-download never finished: the player is told, and the answer resets its page.
  std::vector<state_test::ShownBox> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].request.titleKey, L"STRING_ERROR_NOTICE");
  EXPECT_EQ(boxes[0].request.contentKey, L"STRING_ERROR_DLC_CLOSE");
  EXPECT_EQ(boxes[0].request.noKey, L"");
  EXPECT_EQ(boxes[0].request.yesKey, L"STRING_CONFIRM");
  // Showing the box must not touch the page; the message may come only with the answer.
  EXPECT_TRUE(MessagesOf(MSG_PREDOWNLOAD_STATE).empty());
  AnswerBox(0, 0);
  std::vector<RecordedMessage> page = MessagesOf(MSG_PREDOWNLOAD_STATE);
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(page[0].wParam, 0);
  EXPECT_EQ(page[0].lParam, 0);
}

TEST_F(DownloadFilesStateTest, EverythingPreDownloadedStartsNoTransfer) {
  update_.erase("Data/big.bin");
  PreDownload(kSmall);

  EXPECT_EQ(Run(kGamePass), kApplyUpdateStateId);
  // The probe still runs, since it comes before the files are looked at. It is the only request
  // allowed here.
  for (const HttpRequest& request : server_.Requests()) EXPECT_EQ(request.path, "/patchs/10077_1_0/TOLV.exe.patch");
  std::vector<RecordedMessage> progress = MessagesOf(MSG_DOWNLOAD_PROGRESS);
  // With no job left there is a single message, zero of zero, and no later progress.
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(progress[0].wParam, 0);
  EXPECT_EQ(progress[0].lParam, 0);
  EXPECT_TRUE(Boxes().empty());
}

// A gate reply with "DlcAddr": [] leaves no host: the pass must end clearly, never wait for ever
// nor go on to apply what an earlier pass left in the update folder.
TEST_F(DownloadFilesStateTest, WithoutDownloadHostsThePassEndsWithAClearError) {
  UseDownloadHosts({});
  MakeFolders(PathOf(L"update\\Data"));
  WriteFileBytes(PathOf(L"update\\Data\\a.bin"), kSmall);  // stale, from an earlier pass

  EXPECT_EQ(Run(kGamePass), kExceptionStateId);
  state_test::Failure failure = CurrentFailure();
  EXPECT_EQ(failure.text, "Invalid DlcAddr");
  EXPECT_TRUE(failure.retryAllowed);

  EXPECT_EQ(Run(kLauncherPass), kEnterGameStateId);
  // Not even the probe was sent, in either pass.
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(DownloadFilesStateTest, AServerPathLeavingTheUpdateFolderFailsThePassBeforeAnyTransfer) {
  update_["../outside.bin"] = VersionMapEntry{Md5Of(kSmall), static_cast<int64_t>(kSmall.size())};
  // The server does offer this file, so its absence below comes from the refusal and not from a
  // failed request.
  server_.AddFile("/outside.bin", kSmall);

  EXPECT_EQ(Run(kGamePass), kExceptionStateId);
  state_test::Failure failure = CurrentFailure();
  EXPECT_EQ(failure.text, "Invalid file path");
  EXPECT_EQ(failure.detail, "../outside.bin");
  // One bad path stops the whole pass; the valid files beside it are not fetched either.
  EXPECT_TRUE(RequestsFor("/Data/a.bin").empty());
  EXPECT_FALSE(FileExists(PathOf(L"outside.bin")));
}

TEST_F(DownloadFilesStateTest, ATotalAbove4GiBReachesTheWindowWhole) {
  // This is 5368709123. Cut to 32 bits it would become 1073741827, so a narrow step on the way to
  // the window would show up in the total.
  const int64_t huge = (5LL << 30) + 3;
  update_["Data/huge.pak"] = VersionMapEntry{"0123456789abcdef0123456789abcdef", huge};
  // The 404 ends the pass without sending gigabytes; the total is announced before that, so it can
  // still be checked.
  server_.AddFault(Fault{FaultKind::kStatus, 404, -1, "/Data/huge.pak"});

  EXPECT_EQ(Run(kGamePass), kExceptionStateId);
  std::vector<RecordedMessage> progress = MessagesOf(MSG_DOWNLOAD_PROGRESS);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress[0].wParam, huge + static_cast<int64_t>(kSmall.size() + kBig.size()));
}

// Results of jobs still running when the state failed go nowhere: the exception state that
// replaced it is never called back.
TEST_F(DownloadFilesStateTest, ACompletionAfterTheStateWasReplacedIsDropped) {
  server_.AddFault(Fault{FaultKind::kStatus, 500, -1, "/Data/a.bin"});
  // The stall keeps the big file unfinished while the small one fails, so a job is still running
  // when the state is replaced.
  server_.AddFault(Fault{FaultKind::kStall, 1000, -1, "/Data/big.bin"});

  EXPECT_EQ(Run(kGamePass), kExceptionStateId);
  server_.ReleaseStalls();
  server_.ClearFaults();
  // The transfer outlives the state that started it. The file being there with its .cfg resume
  // file gone is the sign that it has completed.
  EXPECT_TRUE(TickUntil([this] { return FileExists(PathOf(L"update\\Data\\big.bin")) &&
                                        !FileExists(PathOf(L"update\\Data\\big.bin.cfg")); }));
  EXPECT_EQ(ReadFileBytes(PathOf(L"update\\Data\\big.bin")), kBig);
  WithCurrent([](State* state) {
    EXPECT_TRUE(static_cast<StandInState*>(state)->resultsReceived.empty());
  });
}

// Only its owner cancels a transfer; should the state's transfers vanish all the same, it would
// never hear of them again: it fails with a named error instead of waiting for ever.
TEST_F(DownloadFilesStateTest, DownloadsDroppedBehindItsBackFailTheState) {
  server_.AddFault(Fault{FaultKind::kStall, 1000, -1, "/Data/big.bin"});
  // With a single job left, the detail of the failure can only name the big file.
  update_.erase("Data/a.bin");
  SetMap(kUpdateGameVersionKey, update_);
  // Run is not used here, because it waits for the hand-over and the test has to step in while the
  // state is still downloading.
  Enter(std::make_unique<DownloadFilesState>(kGamePass, Successors()));
  // Waiting for the request makes sure that the transfer has begun before it is dropped.
  ASSERT_TRUE(TickUntil([this] { return !RequestsFor("/Data/big.bin").empty(); }));
  threads_.RunOn(1, [] {
    DownloadManager& manager = DownloadManager::Instance();
    // A task may sit in either list, so both are emptied. Each list is cleared only after its
    // loop, as removing tasks inside would upset the iteration.
    for (auto* list : {&manager.activeTasks, &manager.waitingTasks}) {
      for (const auto& task : *list) {
        manager.UnregisterChunk(*task);
        manager.FinishTask(*task, 0, "cancel", false);
      }
      list->clear();
    }
  });

  ASSERT_TRUE(TickUntilStateIs(kExceptionStateId));
  state_test::Failure failure = CurrentFailure();
  EXPECT_EQ(failure.code, -5);
  EXPECT_EQ(failure.text, "download dropped");
  EXPECT_EQ(failure.detail, "Data/big.bin");
  EXPECT_TRUE(failure.retryAllowed);
}

}  // namespace

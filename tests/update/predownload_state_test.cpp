/*
 * Drives the pre-download from its first request to a finished version folder, against a test
 * server and real files. A test arranges the replies or faults, starts the pre-download, ticks
 * until the state is gone or waits at its error box, and then compares pages, files, request
 * counts and the list of complete versions. Context and download manager members that belong to
 * the running state are mostly read through RunOn on thread 1. Later tests stop, pause or kill a
 * transfer midway and check that its progress survives, and the last one hands the folder to the
 * ordinary game pass.
 */
#include "update/predownload/predownload_state.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/files/file_util.h"
#include "app/game/game_launch.h"
#include "app/context/main_window_messages.h"
#include "support/child_process.h"
#include "support/held_file.h"
#include "support/pattern_content.h"
#include "support/test_paths.h"
#include "update/states/download_files_state.h"
#include "update/download/download_manager.h"
#include "update/download_test_kit.h"
#include "update/predownload_test_kit.h"
#include "update/states/error_texts.h"

namespace {

using predownload_test::kNextVersion;
using predownload_test::VersionFile;
using state_test::Md5Of;
using test_servers::Fault;
using test_servers::FaultKind;
using testing_support::FileExists;
using testing_support::ReadFileBytes;
using testing_support::WaitForCondition;
using testing_support::WriteFileBytes;

using Page = std::pair<int64_t, int64_t>;

class PreDownloadStateTest : public predownload_test::PreDownloadTest {
 protected:
  // The name depends on the content alone, so two paths with equal content give the same file
  // here.
  std::wstring FileOf(const VersionFile& file) { return InVersionFolder(Md5Of(file.content)); }
  std::vector<std::string> FolderList() {
    std::vector<std::string> folders;
    // The lambda fills a local by reference, so the copy has to be complete before the function
    // returns.
    threads_.RunOn(1, [&] { folders = context_.preDownloadFolders; });
    return folders;
  }
  bool Listed() {
    std::vector<std::string> folders = FolderList();
    return std::find(folders.begin(), folders.end(), kNextVersion) != folders.end();
  }
  // Ticks until the state waits for the player to confirm its error box, and returns its failure.
  state_test::Failure FailureShown() {
    // The pointer is tested first because the state may be gone already. The cast relies on the
    // fixture's maker, which creates the state through MakePreDownloadState. A negative status is
    // not enough; the phase must be back at kIdle too.
    EXPECT_TRUE(TickUntil([this] { return context_.preDownloadState && context_.preDownloadState->status < 0 &&
                                          static_cast<PreDownloadState*>(context_.preDownloadState.get())->phase ==
                                              PreDownloadState::kIdle; }));
    state_test::Failure failure;
    threads_.RunOn(1, [&] {
      if (!context_.preDownloadState) return;  // gone without a failure: the expectations say so
      failure.code = context_.preDownloadState->errorCode;
      failure.text = context_.preDownloadState->errorText;
      failure.detail = context_.preDownloadState->errorDetail;
    });
    return failure;
  }
  // Read from the context and not from the state, so it can still be asked after the state is
  // gone; it is 0 then.
  int32_t PublishedPhase() { return context_.preDownloadPhase; }
  // A pre-download in a process of its own, in this launcher folder and game folder.
  bool StartRunner(testing_support::ChildProcess& runner) {
    const std::string gate = GateHost();
    // Both folders are quoted because paths may contain spaces. The host is widened character by
    // character, which is right for ASCII text only.
    return runner.Start(L"\"" + testing_support::BinaryPath(L"bin\\predownload_runner.exe") + L"\" \"" + PathOf(L".") +
                        L"\" \"" + PathOf(L"game") + L"\" " + std::wstring(gate.begin(), gate.end()));
  }
};

// The player asked for the pre-download while the game runs: every missing file lands in the
// version folder under its MD5, the game hears "downloading" then "finished", and the folder is
// listed as complete.
TEST_F(PreDownloadStateTest, FetchesEveryMissingFileIntoTheVersionFolderWhileTheGameRuns) {
  MakeDirectoryPathW(PathOf(L"game"));
  ASSERT_TRUE(CopyFileW(testing_support::BinaryPath(L"bin\\stand_in_game.exe").c_str(),
                        PathOf(L"game\\TOLV.exe").c_str(), FALSE));
  testing_support::ChildProcess game;
  ASSERT_TRUE(game.Start(L"\"" + PathOf(L"game\\TOLV.exe") + L"\"", PathOf(L"game")));
  // The file holds the game's window handle. Waiting for it makes sure the window exists before
  // the pre-download has anything to tell the game.
  ASSERT_TRUE(WaitForCondition(PathOf(L"game"), [this] { return FileExists(PathOf(L"game\\window.txt")); }, 60000));

  StartPreDownload(true);
  ASSERT_TRUE(TickUntilPreDownloadGone());

  // Of the three files of the next version, a.bin changed, b.bin equals the installed one and
  // c.bin is new, so the first and the last have to be fetched.
  EXPECT_EQ(ReadFileBytes(FileOf(next_[0])), next_[0].content);
  EXPECT_EQ(ReadFileBytes(FileOf(next_[2])), next_[2].content);
  EXPECT_FALSE(FileExists(FileOf(next_[1])));  // installed already
  EXPECT_EQ(RequestCount("/next/Data/b.bin"), 0u);
  // The patch list is not published: its failure only means whole files.
  EXPECT_GT(RequestCount("/next/patchs/10077_2_0/patch_list.txt"), 0u);
  EXPECT_TRUE(FileExists(InVersionFolder("predownload_version_map.txt")));
  // The "tmp_" map stands for an unfinished pre-download. A finished one leaves only the map
  // without the prefix.
  EXPECT_FALSE(FileExists(InVersionFolder("tmp_predownload_version_map.txt")));
  EXPECT_TRUE(Listed());
  EXPECT_EQ(context_.preDownloadVersion.Get(), kNextVersion);
  EXPECT_FALSE(context_.preDownloadResume);
  EXPECT_EQ(PublishedPhase(), 0);
  // Each pair is one message to the panel, in the order sent: {2, 0} at the start, {2, 1} when
  // files are to be fetched, {3, 0} when finished. Elsewhere in these tests {1, 0} is the offer to
  // download and {0, 0} shows nothing.
  EXPECT_EQ(Pages(), (std::vector<Page>{{2, 0}, {2, 1}, {3, 0}}));
  std::vector<RecordedMessage> progress = MessagesOf(MSG_DOWNLOAD_PROGRESS);
  ASSERT_FALSE(progress.empty());
  // The first progress message carries the total to fetch: 300000 bytes for a.bin plus 70000 for
  // c.bin give 370000. The 5000 bytes of b.bin are not counted.
  EXPECT_EQ(progress[0].wParam, static_cast<int64_t>(next_[0].content.size() + next_[2].content.size()));

  const std::wstring protocol = PathOf(L"game\\protocol.txt");
  // Another process writes this log, so its lines may appear after the state is gone. Waiting for
  // both keeps the order check below from comparing a position that was not found.
  ASSERT_TRUE(WaitForCondition(PathOf(L"game"), [&] {
    const std::string log = ReadFileBytes(protocol);
    return log.find("2527 0 3\n") != std::string::npos && log.find("2527 0 4\n") != std::string::npos;
  }, 60000));
  const std::string log = ReadFileBytes(protocol);
  EXPECT_LT(log.find("2527 0 3\n"), log.find("2527 0 4\n"));
  // The handle is read as a decimal number. WM_CLOSE lets the game end by itself, which the wait
  // below expects.
  PostMessageW(reinterpret_cast<HWND>(std::stoull(ReadFileBytes(PathOf(L"game\\window.txt")))), WM_CLOSE, 0, 0);
  EXPECT_TRUE(game.Wait(60000));
}

// Only a.bin has a patch in the list; c.bin is new in this version and still has to come as a
// whole file.
TEST_F(PreDownloadStateTest, PatchesFromTheInstalledVersionAreFetchedInsteadOfWholeFiles) {
  context_.patchOption = 2;
  PublishPatch("Data/a.bin", "a patch from the installed a");
  PublishPatchList();

  StartPreDownload(true);
  ASSERT_TRUE(TickUntilPreDownloadGone());

  // The patch lies under the MD5 of the patch itself, not under that of the a.bin it leads to.
  EXPECT_EQ(ReadFileBytes(InVersionFolder(Md5Of("a patch from the installed a"))), "a patch from the installed a");
  EXPECT_EQ(RequestCount("/next/Data/a.bin"), 0u);
  EXPECT_EQ(ReadFileBytes(FileOf(next_[2])), next_[2].content);
  EXPECT_EQ(Pages().back(), Page(3, 0));
}

// Two paths with the same content are one file in the folder: one transfer, not two writing
// into the same file.
TEST_F(PreDownloadStateTest, PathsWithTheSameContentShareOneJob) {
  std::vector<VersionFile> files = next_;
  files.push_back({"Data/copy_of_c.bin", next_[2].content});
  PublishNextVersion(files);

  StartPreDownload(true);
  ASSERT_TRUE(TickUntilPreDownloadGone());

  EXPECT_EQ(ReadFileBytes(FileOf(next_[2])), next_[2].content);
  // Either path may be the one requested, so the test adds up both counts and expects 1.
  EXPECT_EQ(RequestCount("/next/Data/c.bin") + RequestCount("/next/Data/copy_of_c.bin"), 1u);
  EXPECT_EQ(Pages().back(), Page(3, 0));
}

TEST_F(PreDownloadStateTest, WithoutTheResumeFlagItOnlyOffersWhatIsMissing) {
  StartPreDownload(false);
  ASSERT_TRUE(TickUntilPreDownloadGone());

  // The run ends on the offer page {1, 0}, without the {2, 1} of a running download.
  EXPECT_EQ(Pages(), (std::vector<Page>{{2, 0}, {1, 0}}));
  EXPECT_EQ(RequestCount("/next/Data/a.bin") + RequestCount("/next/Data/c.bin"), 0u);
  // An unfinished map here would make a pre-download that was only offered look like one already
  // begun.
  EXPECT_FALSE(FileExists(InVersionFolder("tmp_predownload_version_map.txt")));
  EXPECT_FALSE(Listed());
}

// The next version holds exactly the installed files, so no {2, 1} page appears, yet the version
// is still recorded and listed. Otherwise it would be left without the mark of a complete
// pre-download.
TEST_F(PreDownloadStateTest, NothingMissingIsAFinishedPreDownload) {
  PublishNextVersion(installed_);

  StartPreDownload(true);
  ASSERT_TRUE(TickUntilPreDownloadGone());

  EXPECT_EQ(Pages(), (std::vector<Page>{{2, 0}, {3, 0}}));
  EXPECT_TRUE(Listed());
  EXPECT_TRUE(FileExists(InVersionFolder("predownload_version_map.txt")));
}

TEST_F(PreDownloadStateTest, FilesAlreadyInTheFolderAreNotFetchedAgain) {
  MakeDirectoryPathW(VersionFolder());
  // Stored under its MD5 and without a ".cfg" beside it, the file counts as complete, so its URL
  // must not be requested.
  WriteFileBytes(FileOf(next_[0]), next_[0].content);
  WriteFileBytes(FileOf(next_[2]), next_[2].content);

  StartPreDownload(true);
  ASSERT_TRUE(TickUntilPreDownloadGone());

  EXPECT_EQ(RequestCount("/next/Data/a.bin") + RequestCount("/next/Data/c.bin"), 0u);
  EXPECT_EQ(Pages().back(), Page(3, 0));
}

TEST_F(PreDownloadStateTest, WithoutAServiceAnswerTheGatesHostsAreUsed) {
  // The service fails with 503 while the gate's reply names the next version's host, so only the
  // gate can supply it.
  server_.AddFault({FaultKind::kStatus, 503, -1, "/pre_download"});
  ServeGate(true);

  StartPreDownload(true);
  ASSERT_TRUE(TickUntilPreDownloadGone());

  EXPECT_EQ(ReadFileBytes(FileOf(next_[2])), next_[2].content);
  EXPECT_EQ(Pages().back(), Page(3, 0));
}

TEST_F(PreDownloadStateTest, NoPreDownloadHostsAnywhereEndsSilently) {
  // The service still answers, but with an empty host list, and the gate leaves out its entry as
  // well. Having no hosts is not treated as an error: the page goes to {0, 0} and no box opens.
  ServePreDownloadService(false);
  ServeGate(false);

  StartPreDownload(true);
  ASSERT_TRUE(TickUntilPreDownloadGone());

  EXPECT_EQ(Pages(), (std::vector<Page>{{2, 0}, {0, 0}}));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(context_.preDownloadResume);
}

// A failure in any phase: the panel shows nothing, the resume flag is cleared, and the error box
// names it; confirming the box removes the state.
TEST_F(PreDownloadStateTest, AFailureInEachPhaseIsShownAndConfirmingRemovesTheState) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    int32_t code;
    std::string text;
    std::string detail;
  };
  // Begins like a newer version, but as a folder name it would lead out of update\predownload. It
  // is built before the table because the case below captures it by reference.
  const std::string badVersionMap = predownload_test::ListShapedMap("10077_3_0\\..\\..\\..\\x", next_);
  // The code tells the kinds of failure apart: -2 for a request for a list or the probe that
  // fails, -3 for a file that cannot be fetched, 0 for a reply that arrived but cannot be used.
  // The text is compared as a prefix and the detail as a part, so an empty string in either column
  // leaves that column unchecked.
  std::vector<Case> cases = {
      {"gate request", [&] {
         ServePreDownloadService(false);
         server_.AddFault({FaultKind::kStatus, 500, -1, "/get/urls"});
       }, -2, "PreDlc Request:7 Failed:500", "get/urls"},
      {"gate reply", [&] {
         ServePreDownloadService(false);
         server_.AddFile("/get/urls", "not json");
       }, 0, "PreDlc parse gate dlcAddr Failed:", "not json"},
      {"map request", [&] { server_.AddFault({FaultKind::kStatus, 404, -1, "/next/version_map.txt"}); }, -2,
       "PreDlc Request:7 Failed:404", "version_map.txt"},
      {"map reply", [&] { server_.AddFile("/next/version_map.txt", "[1, 2]"); }, 0, "PreDlc parse remote Failed: :",
       "[1, 2]"},
      {"map reply of 100,000 lines", [&] {
         // Gives 2 + 100000 * 3 + 2 = 300004 bytes of reply, far more than an error box should
         // carry; the size check in the loop is there for this case.
         std::string reply = "[\n";
         for (int line = 0; line < 100000; ++line) reply += "1,\n";
         server_.AddFile("/next/version_map.txt", reply + "2]");
       }, 0, "PreDlc parse remote Failed: :", "["},
      {"version not newer", [&] { PublishNextVersion(next_, "10077_2_0"); }, 0, "<STRING_ERROR_DLC_LAST>", ""},
      {"version naming another folder", [&] { server_.AddFile("/next/version_map.txt", badVersionMap); }, 0,
       "PreDlc parse remote Failed: :invalid version", ""},
      {"probe", [&] {
         context_.patchOption = 2;
         server_.AddFault({FaultKind::kStatus, 500, -1, "/next/patchs/10077_2_0/TOLV.exe.patch"});
       }, -2, "", "patchs/10077_2_0/TOLV.exe.patch"},
      {"file", [&] { server_.AddFault({FaultKind::kStatus, 404, -1, "/next/Data/c.bin"}); }, -3, "", "Data/c.bin"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    // The rounds share one server and one context. Each puts the replies and patchOption back
    // before arranging its own failure, or an earlier failure would hide the one under test.
    server_.ClearFaults();
    ServePreDownloadService(true);
    ServeGate(false);
    PublishNextVersion(next_);
    context_.patchOption = 0;
    cases[i].arrange();

    StartPreDownload(true);
    state_test::Failure failure = FailureShown();
    EXPECT_EQ(failure.code, cases[i].code);
    // Compares only the first characters: "PreDlc Request:7 Failed:500" passes whatever follows
    // it.
    EXPECT_EQ(failure.text.compare(0, cases[i].text.size(), cases[i].text), 0) << failure.text;
    EXPECT_NE(failure.detail.find(cases[i].detail), std::string::npos) << failure.detail;
    // Bounds text and detail together, so a server's long reply cannot reach the box in full.
    EXPECT_LE(failure.text.size() + failure.detail.size(), 2 * kMaxErrorTextBytes);
    EXPECT_EQ(Pages().back(), Page(0, 0));
    EXPECT_FALSE(context_.preDownloadResume);
    // Boxes from earlier rounds stay in the list, so round i must have added exactly one, at index
    // i.
    ASSERT_EQ(Boxes().size(), i + 1);
    EXPECT_EQ(Boxes().back().request.yesKey, L"STRING_CONFIRM");
    EXPECT_TRUE(Boxes().back().request.noKey.empty());
    // The state has to outlive its failure until the box is answered; only the answer below
    // removes it.
    EXPECT_TRUE(PreDownloadExists());
    AnswerBox(i, 1);
    EXPECT_FALSE(PreDownloadExists());
    // A failed pre-download must not leave transfers running in the shared download manager.
    threads_.RunOn(1, [] { EXPECT_TRUE(DownloadManager::Instance().activeTasks.empty()); });
  }
}

// The maps by which the launcher remembers a pre-download, refused (another program holds the file
// each replaces). Without the unfinished map nothing would remember the pre-download: it fails
// before any file is fetched. Without the finished map nothing could tell it is complete: it fails
// once the files are in and is not taken as finished; the unfinished map stays, so the panel
// offers to continue, and the next run marks the version.
TEST_F(PreDownloadStateTest, AMapThatCannotBeWrittenFailsThePreDownloadAndIsNotTakenAsDone) {
  const struct {
    const char* file;
    // Whether a.bin is expected in the folder when the save fails: the unfinished map is written
    // before the transfers, the finished one after them.
    bool fetched;
  } cases[] = {{"tmp_predownload_version_map.txt", false}, {"predownload_version_map.txt", true}};
  MakeDirectoryPathW(VersionFolder());
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(cases[i].file);
    const std::wstring map = InVersionFolder(cases[i].file);
    // Gives HeldFile something to hold, and the unchanged text afterwards proves that the refused
    // save did not damage the earlier map.
    WriteFileBytes(map, "an earlier map");
    {
      testing_support::HeldFile held(map);
      ASSERT_TRUE(held.held());
      StartPreDownload(true);
      const state_test::Failure failure = FailureShown();
      EXPECT_EQ(failure.code, 0);
      EXPECT_EQ(failure.text, "Save Failed:");
      EXPECT_EQ(failure.detail, cases[i].file);
    }
    // Read after the hold has ended, because the test itself could be refused while the file is
    // held.
    EXPECT_EQ(ReadFileBytes(map), "an earlier map");
    EXPECT_EQ(FileExists(FileOf(next_[0])), cases[i].fetched);
    EXPECT_FALSE(Listed());
    EXPECT_EQ(Pages().back(), Page(0, 0));
    ASSERT_EQ(Boxes().size(), i + 1);
    AnswerBox(i, 1);
    EXPECT_FALSE(PreDownloadExists());
  }
  EXPECT_TRUE(FileExists(InVersionFolder("tmp_predownload_version_map.txt")));

  // Neither map is held now. The files are in the folder since the second round, so this run has
  // to replace the old finished map, remove the unfinished one and list the version.
  StartPreDownload(true);
  ASSERT_TRUE(TickUntilPreDownloadGone());
  EXPECT_EQ(Pages().back(), Page(3, 0));
  EXPECT_TRUE(Listed());
  EXPECT_FALSE(FileExists(InVersionFolder("tmp_predownload_version_map.txt")));
  EXPECT_NE(ReadFileBytes(InVersionFolder("predownload_version_map.txt")), "an earlier map");
}

TEST_F(PreDownloadStateTest, ALateConfirmLeavesALaterPreDownloadAlone) {
  server_.AddFault({FaultKind::kStatus, 404, -1, "/next/version_map.txt"});
  StartPreDownload(true);
  FailureShown();
  // Removes the failed state while its box is still open, so the box now belongs to a state that
  // no longer exists.
  threads_.RunOn(1, [this] { context_.StopPreDownload(true); });
  server_.ClearFaults();
  // Starts without ticking, so this second state is still there when the old box is answered.
  StartPreDownload(false);
  ASSERT_TRUE(PreDownloadExists());

  // Box 0 was opened by the first state. If its answer removed whatever state is current, it would
  // end the second pre-download.
  AnswerBox(0, 1);
  EXPECT_TRUE(PreDownloadExists());
}

TEST_F(PreDownloadStateTest, StoppingDuringTheDownloadCancelsItsJobsAndKeepsTheirProgress) {
  // The server stops after 20000 of the 300000 bytes, which keeps a.bin unfinished for as long as
  // the test needs.
  server_.AddFault({FaultKind::kStall, 20000, -1, "/next/Data/a.bin"});
  StartPreDownload(true);
  ASSERT_TRUE(TickUntil([this] { return context_.preDownloadPhase == PreDownloadState::kDownload; }));
  // The phase alone does not show that data has flowed. Waiting until the server has sent 20000
  // bytes makes the stop fall in the middle of the file.
  ASSERT_TRUE(TickUntil([this] {
    for (const auto& request : server_.Requests()) {
      if (request.path == "/next/Data/a.bin" && request.body_bytes_sent >= 20000) return true;
    }
    return false;
  }));

  threads_.RunOn(1, [this] { context_.StopPreDownload(true); });
  // Comes after the stop; released earlier, the transfer could finish and leave no partial file to
  // check.
  server_.ReleaseStalls();

  EXPECT_FALSE(PreDownloadExists());
  EXPECT_EQ(PublishedPhase(), 0);
  threads_.RunOn(1, [] {
    DownloadManager& manager = DownloadManager::Instance();
    EXPECT_TRUE(manager.activeTasks.empty());
    EXPECT_TRUE(manager.waitingTasks.empty());
    EXPECT_EQ(manager.speedMode, 1);
  });
  // The resume file beside the partial a.bin and the unfinished map are what a later start needs
  // to continue; the version must not be listed as complete.
  EXPECT_TRUE(FileExists(FileOf(next_[0]) + L".cfg"));
  EXPECT_TRUE(FileExists(InVersionFolder("tmp_predownload_version_map.txt")));
  EXPECT_FALSE(Listed());
}

TEST_F(PreDownloadStateTest, PausedTransfersResumeAndFinishThePreDownload) {
  server_.AddFault({FaultKind::kStall, 20000, -1, "/next/Data/a.bin"});
  StartPreDownload(true);
  ASSERT_TRUE(TickUntil([this] { return context_.preDownloadPhase == PreDownloadState::kDownload; }));
  // The toggle only queues its work, so Drain has to run before the paused flag is read. The same
  // holds for the second toggle below.
  ToggleDownloadPauseAsync();
  threads_.Drain();
  threads_.RunOn(1, [] { EXPECT_TRUE(DownloadManager::Instance().paused); });
  // The stall is lifted while the transfers are paused, so after resuming nothing but the pause
  // itself could keep them from finishing.
  server_.ClearFaults();
  server_.ReleaseStalls();
  EXPECT_TRUE(PreDownloadExists());

  ToggleDownloadPauseAsync();
  threads_.Drain();
  ASSERT_TRUE(TickUntilPreDownloadGone());
  EXPECT_EQ(ReadFileBytes(FileOf(next_[0])), next_[0].content);
  EXPECT_EQ(Pages().back(), Page(3, 0));
  std::vector<RecordedMessage> paused = MessagesOf(MSG_DOWNLOAD_PAUSED);
  ASSERT_FALSE(paused.empty());
  // The first message reports the pause with 1 in lParam.
  EXPECT_EQ(paused[0].lParam, 1);
}

// The launcher dies in the middle of a file (a pre-download in a process of its own,
// tests/programs/predownload_runner, killed); started again, the pre-download continues that file
// from its resume file instead of fetching it from the start.
TEST_F(PreDownloadStateTest, AfterAKillMidDownloadTheNextStartResumesTheFile) {
  // 3 << 20 is 3145728 bytes. Together with the throttle below this keeps the transfer going long
  // enough to be killed partway.
  next_[0].content = testing_support::PatternContent(11, 3 << 20);
  PublishNextVersion(next_);
  server_.AddFault({FaultKind::kThrottle, 400000, -1, "/next/Data/a.bin"});
  const std::string partial = download_test::Narrow(FileOf(next_[0]));
  {
    testing_support::ChildProcess runner;
    ASSERT_TRUE(StartRunner(runner));
    // Waits until the resume file on disk records progress; killed before that, the runner would
    // leave nothing to continue from.
    ASSERT_TRUE(WaitForCondition(PathOf(L""), [&] { return download_test::ResumeBegin(partial, 0) > 0; }, 60000));
    // The process gets no chance to clean up, so the next start has only what was saved during the
    // transfer.
    ASSERT_TRUE(TerminateProcess(runner.handle(), 9));
    ASSERT_TRUE(runner.Wait(60000));
  }
  server_.ClearFaults();
  // Read once the process has ended, because the position could still move while it runs. The
  // second run must ask for exactly this offset.
  const int64_t resumedFrom = download_test::ResumeBegin(partial, 0);
  ASSERT_GT(resumedFrom, 0);
  // Drops the first run's requests, so the first one for a.bin found below belongs to the second
  // run.
  server_.ClearLog();

  testing_support::ChildProcess runner;
  ASSERT_TRUE(StartRunner(runner));
  ASSERT_TRUE(runner.Wait(120000));
  EXPECT_EQ(runner.ExitCode(), 0u);
  EXPECT_EQ(ReadFileBytes(FileOf(next_[0])), next_[0].content);
  EXPECT_TRUE(FileExists(InVersionFolder("predownload_version_map.txt")));
  std::vector<test_servers::HttpRequest> again;
  for (const auto& request : server_.Requests()) {
    if (request.path == "/next/Data/a.bin") again.push_back(request);
  }
  ASSERT_FALSE(again.empty());
  // The range runs from the saved offset to the last byte: resuming at 1000000 would ask for
  // "bytes=1000000-3145727". A range from 0 would mean the file was fetched from the start.
  EXPECT_EQ(again[0].range.compare(0, std::string::npos, "bytes=" + std::to_string(resumedFrom) + "-" +
                                                             std::to_string(next_[0].content.size() - 1)),
            0)
      << again[0].range;
}

// Release day: the game pass to the pre-downloaded version places every pre-downloaded file
// (whole files and patches alike) and fetches none of them again.
TEST_F(PreDownloadStateTest, OnReleaseDayTheGamePassReusesEveryPreDownloadedFile) {
  context_.patchOption = 2;
  const std::string patch = "a patch from the installed a";
  PublishPatch("Data/a.bin", patch);
  PublishPatchList();
  StartPreDownload(true);
  ASSERT_TRUE(TickUntilPreDownloadGone());
  ASSERT_EQ(Pages().back(), Page(3, 0));
  // Counted before the game pass, so that equal counts afterwards prove that it requested neither
  // file again.
  const size_t patchFetches = RequestCount("/next/patchs/10077_2_0/Data/a.bin.patch");
  const size_t wholeFetches = RequestCount("/next/Data/c.bin");
  ASSERT_EQ(patchFetches, 1u);
  ASSERT_EQ(wholeFetches, 1u);

  // From here on the next version is the released one: the remote version, the hosts and both maps
  // are set the way the download state is to find them.
  context_.remoteGameVersion.Set(kNextVersion);
  UseDownloadHosts({NextHost()});
  SetMap(kGamePatchVersionKey, patches_);
  VersionMap update;
  // The update map carries the digest of the whole a.bin, while the folder holds only its patch,
  // so the pass has to look the patch up by the digest in the patch map.
  update["Data/a.bin"] = VersionMapEntry{Md5Of(next_[0].content), static_cast<int64_t>(next_[0].content.size())};
  update["Data/c.bin"] = VersionMapEntry{Md5Of(next_[2].content), static_cast<int64_t>(next_[2].content.size())};
  SetMap(kUpdateGameVersionKey, update);
  DownloadSuccessors successors;
  successors.makeApplyUpdateState = [](UpdateMode mode) { return StandIn(kApplyUpdateStateId, mode); };
  successors.makeEnterGameState = [] { return StandIn(kEnterGameStateId, kGamePass); };
  successors.makeExceptionState = StandInException;
  Enter(std::make_unique<DownloadFilesState>(kGamePass, std::move(successors)));
  ASSERT_TRUE(TickUntilStateIs(kApplyUpdateStateId));

  // In the version folder the patch was named by its MD5; here it gets its path back, with the
  // ".patch" suffix.
  EXPECT_EQ(ReadFile(L"update\\Data\\a.bin.patch"), patch);
  EXPECT_EQ(ReadFile(L"update\\Data\\c.bin"), next_[2].content);
  EXPECT_EQ(RequestCount("/next/patchs/10077_2_0/Data/a.bin.patch"), patchFetches);
  EXPECT_EQ(RequestCount("/next/Data/c.bin"), wholeFetches);
  EXPECT_TRUE(Boxes().empty());  // the pre-download was finished: no notice of an unfinished one
}

}  // namespace

// A game pass in a process of its own (tests/programs/pass_runner) is killed mid-download and
// then mid-apply, and run again: it resumes and ends with the game folder as the map says. Killed
// at each step of an apply slice, the next run also leaves nothing behind in the update folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/files/file_util.h"
#include "app/files/replace_file.h"
#include "app/json/json_util.h"
#include "app/records/apply_list.h"

#include "support/ascii_text.h"
#include "support/child_process.h"
#include "support/pattern_content.h"
#include "update/passes/update_pass_fixture.h"
#include "update/patch_builder.h"

namespace {

using pass_testing::BytesSentOf;
using pass_testing::Files;
using pass_testing::PatchFixture;
using pass_testing::UpdatePassTest;
using test_servers::FaultKind;
using test_servers::HttpRequest;
using testing_support::BinaryPath;
using testing_support::ChildProcess;
using testing_support::FileExists;
using testing_support::PatternContent;
using testing_support::ReadFileBytes;

const std::string kOldVersion = "10077_1_0";
const std::string kNewVersion = "10077_2_0";
const std::string kBigPath = "/Data/big.pak";
const int64_t kBigSize = 3 << 20;
// Slow enough that the kill lands seconds into the big file, after its resume file was written.
const int64_t kThrottleBytesPerSecond = 512 << 10;
const UINT kKilledExitCode = 99;
const UINT kKilledAtStepExitCode = 77;  // the runner's own
const DWORD kRunTimeoutMs = 120000;

class KilledPassTest : public UpdatePassTest {
 protected:
  KilledPassTest() { CreateDirectoryW(LauncherPath(L"").c_str(), nullptr); }

  // The runner's own launcher folder: its update folder, save folder and transfer trace.
  std::wstring LauncherPath(const std::wstring& relative) const { return WorkPath(L"launcher\\" + relative); }

  // stopAt: empty, or "<step> <n> kill" or "<step> <n> hold <event>" (see the runner).
  bool StartRunner(ChildProcess& runner, const std::wstring& stopAt = L"") {
    const std::string url = server_.HostUrl(0);
    const std::wstring host(url.begin(), url.end());
    return runner.Start(L"\"" + BinaryPath(L"bin\\pass_runner.exe") + L"\" \"" + LauncherPath(L".") + L"\" \"" +
                        GamePath(L".") + L"\" " + host + (stopAt.empty() ? L"" : L" " + stopAt));
  }

  // Runs the pass to its end; success when it ended in the enter-game state, else how it ended
  // and the runner's transfer trace.
  ::testing::AssertionResult RunToTheEnd() {
    ChildProcess runner;
    if (!StartRunner(runner)) {
      return ::testing::AssertionFailure() << "the runner did not start: error " << runner.start_error();
    }
    if (!runner.Wait(kRunTimeoutMs)) return ::testing::AssertionFailure() << "the runner did not end";
    if (runner.ExitCode() == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the runner ended with exit code 0x" << std::hex << runner.ExitCode()
                                         << "; its trace:\n" << ReadFileBytes(LauncherPath(L"save\\dltrace.log"));
  }

  // Every file below the update folder (empty folders do not count).
  std::vector<std::wstring> UpdateFolderFiles() const {
    std::vector<std::wstring> files;
    ListFilesRecursiveW(LauncherPath(L"update"), files, {});
    return files;
  }
  std::vector<std::wstring> UpdateFolderTemporaries() const {
    std::vector<std::wstring> files = UpdateFolderFiles();
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const std::wstring& path) { return path.size() < 4 || path.substr(path.size() - 4) != L".tmp"; }),
                files.end());
    return files;
  }

  // Runs the pass until it reaches the step for the n-th time and kills it there; the runner's
  // exit code (kKilledAtStepExitCode, or 0 when the pass ended before it got there).
  UINT RunKilledAt(const std::string& step, int time) {
    ChildProcess runner;
    if (!StartRunner(runner, L"\"" + std::wstring(step.begin(), step.end()) + L"\" " + std::to_wstring(time) +
                                 L" kill") ||
        !runner.Wait(kRunTimeoutMs)) {
      return 1000;
    }
    return runner.ExitCode();
  }

  // Once a version's map is committed, no apply list of that version is left, whichever step the
  // kill cut: a later repair of the version would take the files it names for sound.
  void ExpectNoListOfTheCommittedVersion() {
    std::string committed, listed;
    std::vector<std::string> files;
    ReadVersionFromMapFile(GamePath(L"version_map.txt"), committed, "");
    if (committed.empty() ||
        !ReadApplyList(testing_support::Narrow(LauncherPath(L"update\\apply_list.txt")), listed, files)) {
      return;
    }
    EXPECT_NE(listed, committed) << "the apply list outlived the commit of its version";
  }

  void Kill(ChildProcess& runner) {
    ASSERT_TRUE(TerminateProcess(runner.handle(), kKilledExitCode));
    ASSERT_TRUE(runner.Wait(kRunTimeoutMs));
  }
};

TEST_F(KilledPassTest, KilledMidDownloadAndMidApplyThenRestartedEndsWithTheRemoteMap) {
  const std::string largeOld = PatchFixture(L"large.old"), largeNew = PatchFixture(L"large.new");
  const std::string largePatch = PatchFixture(L"large.patch");
  const Files oldFiles = {{"Data/a.txt", "old a"},
                          {"Data/large1.bin", largeOld},
                          {"Data/large2.bin", largeOld},
                          {"Data/large3.bin", largeOld},
                          {"TOLV.exe", "old game"}};
  InstallGame(kOldVersion, oldFiles);
  const std::string oldMap = MapText(kOldVersion, oldFiles);
  // Applied in path order: "Data/a.txt" first, then a big file, three real patches of 6 MiB
  // files and the executable, so that the kill that follows the first file lands while the
  // others are still being applied.
  const std::string map = PublishGame(kNewVersion, {{"Data/a.txt", "new a"},
                                                    {kBigPath.substr(1), PatternContent(11, kBigSize)},
                                                    {"Data/large1.bin", largeNew},
                                                    {"Data/large2.bin", largeNew},
                                                    {"Data/large3.bin", largeNew},
                                                    {"TOLV.exe", "new game"}});
  PublishPatches(kOldVersion, {{"Data/large1.bin", largePatch},
                               {"Data/large2.bin", largePatch},
                               {"Data/large3.bin", largePatch},
                               {"TOLV.exe", patch_testing::WholeFilePatch("new game")}});
  ServeGameGate();
  server_.AddFault({FaultKind::kThrottle, kThrottleBytesPerSecond, -1, kBigPath});

  {
    SCOPED_TRACE("killed mid-download");
    ChildProcess runner;
    ASSERT_TRUE(StartRunner(runner));
    ASSERT_TRUE(server_.WaitUntil(
        [](const std::vector<HttpRequest>& log) { return BytesSentOf(log, kBigPath) >= kBigSize / 2; },
        kRunTimeoutMs));
    Kill(runner);
    EXPECT_TRUE(FileExists(LauncherPath(L"update\\Data\\big.pak.cfg")));
    EXPECT_EQ(GameMismatches(oldMap), std::vector<std::string>());  // nothing applied yet
  }
  const int64_t sentBeforeKill = BytesSentOf(server_.Requests(), kBigPath);
  server_.ClearFaults();
  server_.ClearLog();

  {
    SCOPED_TRACE("killed mid-apply");
    ChildProcess runner;
    ASSERT_TRUE(StartRunner(runner));
    ASSERT_TRUE(testing_support::WaitForCondition(
        GamePath(L""), [this] { return ReadFileBytes(GamePath(L"Data\\a.txt")) == "new a"; }, kRunTimeoutMs));
    Kill(runner);
    EXPECT_EQ(runner.ExitCode(), kKilledExitCode);
    EXPECT_EQ(ReadFileBytes(GamePath(L"version_map.txt")), oldMap);  // not yet committed
    // The big file went on from where the first run left it.
    EXPECT_LT(sentBeforeKill + BytesSentOf(server_.Requests(), kBigPath), kBigSize + kBigSize / 2);
  }

  server_.ClearLog();
  {
    SCOPED_TRACE("run to the end");
    ChildProcess runner;
    ASSERT_TRUE(StartRunner(runner));
    ASSERT_TRUE(runner.Wait(kRunTimeoutMs));
    EXPECT_EQ(runner.ExitCode(), 0u);
  }
  EXPECT_EQ(GameMismatches(map), std::vector<std::string>());
  EXPECT_EQ(ReadFileBytes(GamePath(L"version_map.txt")), map);
  EXPECT_FALSE(FileExists(GamePath(L"tmp_version_map.txt")));
  EXPECT_FALSE(FileExists(LauncherPath(L"update\\apply_list.txt")));
  // A file that was in place before the kill is not fetched again, recorded or not.
  for (const HttpRequest& request : server_.Requests()) EXPECT_NE(request.path, "/Data/a.txt");
  EXPECT_FALSE(FileExists(LauncherPath(L"update\\Data\\a.txt")));
  EXPECT_FALSE(FileExists(LauncherPath(L"update\\Data\\big.pak")));
}

// An update with a real patch, small whole-file patches and a file that comes whole, in this
// order of paths: the second file reaching a step of its own is a patched one. Installed afresh,
// every file comes whole.
class KilledApplyTest : public KilledPassTest {
 protected:
  KilledApplyTest() {
    map_ = PublishGame(kNewVersion, {{"Data/a.txt", "new a"},
                                     {"Data/large.bin", PatchFixture(L"large.new")},
                                     {"Data/sub/b 01.bank", "new bank"},
                                     {"TOLV.exe", "new game"}});
    PublishPatches(kOldVersion, {{"Data/large.bin", PatchFixture(L"large.patch")},
                                 {"Data/sub/b 01.bank", patch_testing::WholeFilePatch("new bank")},
                                 {"TOLV.exe", patch_testing::WholeFilePatch("new game")}});
    ServeGameGate();
  }

  // The old version in the game folder, and an update folder of nothing.
  void InstallOldVersion() {
    InstallGame(kOldVersion, {{"Data/a.txt", "old a"},
                              {"Data/large.bin", PatchFixture(L"large.old")},
                              {"Data/sub/b 01.bank", "old bank"},
                              {"TOLV.exe", "old game"}});
    DeleteFolderTreeW(LauncherPath(L"update"));
  }
  // Nothing installed yet: an empty game folder and update folder.
  void EmptyGameFolder() {
    DeleteFolderTreeW(GamePath(L""));
    CreateDirectoryW(GamePath(L"").c_str(), nullptr);
    DeleteFolderTreeW(LauncherPath(L"update"));
  }

  std::string map_;
};

// Killed at each step of an apply slice of an update or an install, then run again: the game
// folder ends as the map says, and the update folder holds nothing, no patch, temporary or apply
// list of the finished pass.
TEST_F(KilledApplyTest, KilledAtEachStepOfAnApplySliceLeavesNothingBehind) {
  struct Case {
    bool install;
    const char* step;
    int time;  // the n-th time the step is reached
  };
  const Case cases[] = {{false, "apply list begun", 1},    {false, "patch output created", 2},
                        {false, "apply file built", 2},    {false, "apply file moved", 2},
                        {false, "apply file moved", 3},    {false, "apply list written", 1},
                        {false, "apply slice ended", 1},   {false, "apply list deleted", 1},
                        {false, "apply map committed", 1}, {true, "apply list begun", 1},
                        {true, "apply file built", 2},     {true, "apply file moved", 2},
                        {true, "apply list written", 1},   {true, "apply list deleted", 1},
                        {true, "apply map committed", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.install ? "install, " : "update, ") + c.step + " " + std::to_string(c.time));
    if (c.install) {
      EmptyGameFolder();
    } else {
      InstallOldVersion();
    }
    ASSERT_EQ(RunKilledAt(c.step, c.time), kKilledAtStepExitCode) << "the step was not reached";
    ExpectNoListOfTheCommittedVersion();
    ASSERT_TRUE(RunToTheEnd());
    EXPECT_EQ(GameMismatches(map_), std::vector<std::string>());
    EXPECT_EQ(ReadFileBytes(GamePath(L"version_map.txt")), map_);
    EXPECT_FALSE(FileExists(GamePath(L"tmp_version_map.txt")));
    for (const std::wstring& left : UpdateFolderFiles()) ADD_FAILURE() << "left behind: " << testing_support::Narrow(left);
  }
}

// A kill storm: ten kills through an install, then ten through an update by patches, each at the
// n-th step point the run reaches, n drawn from 1 to 5 with a fixed seed. Each run resumes what
// the killed ones left and gets a little further; once the pass has ended, the next runs are cut
// where the version check finds nothing to do and commits, or end on their own. After every kill
// no apply list of the committed version is left; after each storm the pass runs to its end and
// leaves the folder as the map says and nothing in the update folder.
TEST_F(KilledApplyTest, AKillStormNeverLeavesAListOfTheCommittedVersion) {
  std::mt19937 random(12);
  std::uniform_int_distribution<int> pickPoint(1, 5);
  for (const bool install : {true, false}) {
    SCOPED_TRACE(install ? "install" : "update");
    if (install) {
      EmptyGameFolder();
    } else {
      InstallOldVersion();
    }
    for (int kill = 1; kill <= 10; ++kill) {
      const int point = pickPoint(random);
      DeleteFileW(LauncherPath(L"killed_at.txt").c_str());
      const UINT exitCode = RunKilledAt("*", point);
      SCOPED_TRACE("kill " + std::to_string(kill) + " at step point " + std::to_string(point) + ": " +
                   ReadFileBytes(LauncherPath(L"killed_at.txt")));
      ASSERT_TRUE(exitCode == kKilledAtStepExitCode || exitCode == 0) << exitCode;
      ExpectNoListOfTheCommittedVersion();
    }
    ASSERT_TRUE(RunToTheEnd());
    EXPECT_EQ(GameMismatches(map_), std::vector<std::string>());
    EXPECT_EQ(ReadFileBytes(GamePath(L"version_map.txt")), map_);
    for (const std::wstring& left : UpdateFolderFiles()) ADD_FAILURE() << "left behind: " << testing_support::Narrow(left);
  }
}

// The runner is held while it writes a patched file: the start-up sweep of another process leaves
// that temporary alone, as it is still being written. Once the writer is killed, the next start
// removes it.
TEST_F(KilledApplyTest, TemporaryOfALiveWriterSurvivesTheSweepAndOfAKilledOneGoes) {
  const std::wstring eventName = L"pass_runner_held_" + std::to_wstring(GetCurrentProcessId());
  InstallOldVersion();
  HANDLE held = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
  ASSERT_NE(held, nullptr);
  {
    ChildProcess runner;
    ASSERT_TRUE(StartRunner(runner, L"\"patch output created\" 1 hold " + eventName));
    HANDLE waits[] = {held, runner.handle()};
    ASSERT_EQ(WaitForMultipleObjects(2, waits, FALSE, kRunTimeoutMs), WAIT_OBJECT_0) << "the runner did not get there";
    const std::vector<std::wstring> writing = UpdateFolderTemporaries();
    ASSERT_EQ(writing.size(), 1u);

    RemoveStaleTemporaryFiles(LauncherPath(L"update"), true);
    EXPECT_TRUE(FileExists(writing[0])) << "the temporary of a live writer went";
    Kill(runner);
    EXPECT_TRUE(FileExists(writing[0]));
  }
  CloseHandle(held);
  ASSERT_TRUE(RunToTheEnd());
  EXPECT_EQ(GameMismatches(map_), std::vector<std::string>());
  EXPECT_EQ(UpdateFolderFiles(), std::vector<std::wstring>());
}

}  // namespace

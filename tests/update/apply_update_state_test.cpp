/*
 * Runs ApplyUpdateState against real files in a temporary folder and checks where the pass leads,
 * what ends up on disk and what the shared LauncherContext holds afterwards. A test fills the
 * update folder and the version maps through Download or DownloadPatch, usually writes a temporary
 * version map to commit, and calls RunPass. The successor factories return NextState objects,
 * whose ids show the outcome. The context is a singleton, so the fixture resets the parts these
 * tests depend on.
 */
#include "update/states/apply_update_state.h"

#include <gtest/gtest.h>

#include "app/json/json_util.h"
#include "app/context/launcher_context.h"
#include "app/versions/version_map.h"
#include "support/child_process.h"
#include "support/test_paths.h"
#include "update/apply/apply_paths.h"
#include "update/apply_test_support.h"
#include "update/patch_builder.h"
#include "update/states/patch_names.h"

namespace {

using apply_testing::Md5OfBytes;
using testing_support::FileExists;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// Stands in for the states that follow the apply.
class NextState : public State {
 public:
  NextState(int id, std::string detail) : id_(id), detail(std::move(detail)) {}
  int GetId() override { return id_; }
  void OnEnter(State*) override {}
  void OnUpdate() override {}
  void OnExit(State*) override {}

  int id_;
  std::string detail;
};

// The launcher's working folder is a temporary folder (the update folder is .\update in it).
class ApplyUpdateStateTest : public ::testing::Test {
 protected:
  // The context outlives each test, so values left by an earlier one are overwritten here. A test
  // that needs another patch option or a first install changes it after this.
  ApplyUpdateStateTest() : current_(dir_.path()) {
    CreateDirectoryW(dir_.Join(L"update").c_str(), nullptr);
    CreateDirectoryW(dir_.Join(L"game").c_str(), nullptr);
    context_.settings.Update([&](LauncherSettings& s) { s.gamePath = dir_.Join(L"game"); });
    for (const char* key : kVersionMapKeys) context_.versionMaps[key].clear();
    context_.patchOption = 2;
    context_.remoteGameVersion.Set("2_0_0");
    context_.firstInstall = false;
    context_.resourcesReplaced = 0;
  }
  ~ApplyUpdateStateTest() override {
    // Drops the current state while the fixture still exists, because the successors given to the
    // apply state capture this fixture.
    context_.ChangeState(nullptr);
    context_.versionMaps.clear();
  }

  ApplySuccessors Successors() {
    ApplySuccessors successors;
    // The tests compare these ids with kEnterGameStateId, kDownloadFilesStateId and
    // kExceptionStateId, so 7, 5 and 8 have to match those constants.
    successors.makeEnterGameState = [] { return std::make_unique<NextState>(7, ""); };
    successors.makeDownloadFilesState = [](UpdateMode) { return std::make_unique<NextState>(5, ""); };
    // Each failure that reaches the exception state is also checked for its text and for
    // permission to retry. The detail is kept for DetailOfNextState.
    successors.makeExceptionState = [](int32_t, std::string text, std::string detail, bool retry) {
      EXPECT_EQ(text, "Apply Failed");
      EXPECT_TRUE(retry);
      return std::make_unique<NextState>(8, detail);
    };
    successors.reportGameApplied = [this] { ++reports_; };
    return successors;
  }

  // Runs the pass tick by tick until another state is current; returns its id.
  int RunPass(UpdateMode mode) {
    context_.ChangeState(std::make_unique<ApplyUpdateState>(mode, Successors()));
    // The limit of 1000 ticks keeps a waiting pass from hanging the test. In that case the
    // returned id is still kApplyUpdateStateId, which the skin archive test relies on.
    for (int tick = 0; tick < 1000 && context_.CurrentStateInfo().id == kApplyUpdateStateId; ++tick) {
      context_.currentState->OnUpdate();
    }
    return context_.CurrentStateInfo().id;
  }

  // Stores the content under the update folder and lists its true digest and size, so the download
  // is valid unless a test alters the map entry afterwards.
  void Download(const char* mapKey, const std::string& path, const std::string& content) {
    std::wstring relative;
    Utf8PathToWide(path, &relative);
    MakeParentFolders(dir_.Join(L"update\\" + relative));
    WriteFileBytes(dir_.Join(L"update\\" + relative), content);
    context_.versionMaps[mapKey][path] =
        VersionMapEntry{Md5OfBytes(content), static_cast<int64_t>(content.size())};
  }
  // The patch produces the content in builds, while the map promises listed. Equal values make a
  // good patch; different ones make a patch whose result does not match. The path has to be ASCII,
  // because each byte is widened on its own.
  void DownloadPatch(const char* mapKey, const char* patchKey, const std::string& path,
                     const std::string& builds, const std::string& listed) {
    WriteFileBytes(dir_.Join(L"update\\" + std::wstring(path.begin(), path.end()) + L".patch"),
                   patch_testing::WholeFilePatch(builds));
    context_.versionMaps[mapKey][path] =
        VersionMapEntry{Md5OfBytes(listed), static_cast<int64_t>(listed.size())};
    // The digest and the size of 1 do not describe the patch file, yet such patches are applied
    // below. What these tests need is the path being present in the patch map.
    context_.versionMaps[patchKey][path] = VersionMapEntry{"patch digest", 1};
  }
  // The cast holds only after RunPass has returned the id of a successor, since the apply state
  // itself is not a NextState.
  std::string DetailOfNextState() {
    return static_cast<NextState*>(context_.currentState.get())->detail;
  }

  // Declared before current_, so the folder exists when current_ is built from its path, and is
  // destroyed after it.
  testing_support::TempDir dir_;
  testing_support::ScopedCurrentFolder current_;
  LauncherContext& context_ = LauncherContext::Instance();
  int reports_ = 0;
};

TEST_F(ApplyUpdateStateTest, GamePassAppliesCommitsAndEntersTheGame) {
  Download(kUpdateGameVersionKey, "Data/level.bin", "level");
  WriteFileBytes(dir_.Join(L"game\\TOLV.exe"), "old exe");
  DownloadPatch(kUpdateGameVersionKey, kGamePatchVersionKey, "TOLV.exe", "new exe", "new exe");
  // The game map may list the launcher, but a game pass must not copy it into the game folder.
  Download(kUpdateGameVersionKey, "launcher.exe", "not for the game folder");
  // A game map nests its version under "md5", while the launcher maps below hold it as a plain
  // string.
  WriteFileBytes(dir_.Join(L"game\\tmp_version_map.txt"), "{\"version\": {\"md5\": \"2_0_0\"}}");
  CreateDirectoryW(dir_.Join(L"update\\predownload").c_str(), nullptr);
  CreateDirectoryW(dir_.Join(L"update\\predownload\\3_0_0").c_str(), nullptr);

  EXPECT_EQ(RunPass(kGamePass), kEnterGameStateId);
  EXPECT_EQ(ReadFileBytes(dir_.Join(L"game\\Data\\level.bin")), "level");
  // The download's emptied folder goes; the pre-download's stays, empty or not.
  EXPECT_EQ(GetFileAttributesW(dir_.Join(L"update\\Data").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesW(dir_.Join(L"update\\predownload\\3_0_0").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(ReadFileBytes(dir_.Join(L"game\\TOLV.exe")), "new exe");
  EXPECT_FALSE(FileExists(dir_.Join(L"game\\launcher.exe")));
  // An applied patch is used up, and the committed temporary map no longer exists under its old
  // name.
  EXPECT_FALSE(FileExists(dir_.Join(L"update\\TOLV.exe.patch")));
  EXPECT_FALSE(FileExists(dir_.Join(L"game\\tmp_version_map.txt")));
  EXPECT_EQ(context_.localGameVersion.Get(), "2_0_0");
  EXPECT_EQ(reports_, 1);
}

TEST_F(ApplyUpdateStateTest, FirstInstallWithOnlyTheLauncherChangedCommitsWithoutAReport) {
  Download(kUpdateGameVersionKey, "launcher.exe", "exe");
  WriteFileBytes(dir_.Join(L"game\\tmp_version_map.txt"), "{\"version\": {\"md5\": \"2_0_0\"}}");
  // With nothing to apply except the launcher, which a game pass leaves out, the map is still
  // committed but no applied game is reported.
  context_.firstInstall = true;

  EXPECT_EQ(RunPass(kGamePass), kEnterGameStateId);
  EXPECT_TRUE(FileExists(dir_.Join(L"game\\version_map.txt")));
  EXPECT_EQ(reports_, 0);
}

TEST_F(ApplyUpdateStateTest, FailedGamePassGoesToTheExceptionStateWithTheFailures) {
  WriteFileBytes(dir_.Join(L"game\\TOLV.exe"), "old exe");
  Download(kUpdateGameVersionKey, "TOLV.exe", "corrupt");
  // "corrupt" and "new exe" are both seven bytes long, so the size still matches and only the
  // digest reveals the bad download.
  context_.versionMaps[kUpdateGameVersionKey]["TOLV.exe"].md5 = Md5OfBytes("new exe");
  WriteFileBytes(dir_.Join(L"game\\tmp_version_map.txt"), "{}");

  EXPECT_EQ(RunPass(kGamePass), kExceptionStateId);
  // Each failure is written as the path with its code in parentheses, between spaces.
  EXPECT_EQ(DetailOfNextState(), " TOLV.exe(10003) ");
  // The download is rejected before the installed file is touched, and the map stays uncommitted
  // so the version does not appear installed.
  EXPECT_EQ(ReadFileBytes(dir_.Join(L"game\\TOLV.exe")), "old exe");
  EXPECT_FALSE(FileExists(dir_.Join(L"game\\version_map.txt")));
}

// A patch that builds another file than the map lists sends the pass back to its downloads with
// that file to fetch whole (in memory and streamed alike): its patch is out of the patch map and
// the files already in place are out of the update map.
TEST_F(ApplyUpdateStateTest, AFailedPatchSendsThePassBackToItsDownloadsForTheWholeFile) {
  for (const UpdateMode mode : {kGamePass, kLauncherPass}) {
    for (const int32_t option : {1, 2}) {
      SCOPED_TRACE(std::to_string(mode) + " option " + std::to_string(option));
      const bool game = mode == kGamePass;
      const char* updateKey = game ? kUpdateGameVersionKey : kUpdateLauncherVersionKey;
      const char* patchKey = game ? kGamePatchVersionKey : kLauncherPatchVersionKey;
      const std::wstring target = game ? dir_.Join(L"game\\data.bin") : dir_.Join(L"data.bin");
      context_.patchOption = option;
      // The four rounds share one context and one folder. data.bin is still in the update map
      // after a round, so both maps start empty again.
      context_.versionMaps[updateKey].clear();
      context_.versionMaps[patchKey].clear();
      WriteFileBytes(target, "installed by hand");
      DownloadPatch(updateKey, patchKey, "data.bin", "built from another file", "new data");
      Download(updateKey, "fine.txt", "fine");
      // A map ready to commit is present, so its absence cannot be the reason why the pass turns
      // back.
      WriteFileBytes(game ? dir_.Join(L"game\\tmp_version_map.txt") : dir_.Join(L"tmp_launcher_version_map.txt"), "{}");

      EXPECT_EQ(RunPass(mode), kDownloadFilesStateId);
      // Gone from the patch map but still in the update map, data.bin now counts as a file to
      // download whole.
      EXPECT_EQ(context_.versionMaps[patchKey].count("data.bin"), 0u);
      EXPECT_EQ(context_.versionMaps[updateKey].count("data.bin"), 1u);
      EXPECT_EQ(context_.versionMaps[updateKey].count("fine.txt"), 0u);  // in place
      EXPECT_FALSE(FileExists(dir_.Join(L"update\\data.bin.patch")));
      EXPECT_FALSE(FileExists(dir_.Join(L"update\\data.bin")));
      // The result of the patch did not match the map, so the player's file must survive with its
      // content unchanged.
      EXPECT_EQ(ReadFileBytes(target), "installed by hand");
      EXPECT_EQ(ReadFileBytes(game ? dir_.Join(L"game\\fine.txt") : dir_.Join(L"fine.txt")), "fine");
    }
  }
}

TEST_F(ApplyUpdateStateTest, LauncherPassListsFilesInUseAndCommitsItsMap) {
  Download(kUpdateLauncherVersionKey, "launcher.exe", "exe");
  Download(kUpdateLauncherVersionKey, "cef/libcef.dll", "cef");
  Download(kUpdateLauncherVersionKey, "LomaN.ttf", "font");
  Download(kUpdateLauncherVersionKey, "readme.txt", "text");
  WriteFileBytes(dir_.Join(L"tmp_launcher_version_map.txt"), "{\"version\": \"1.2.0\"}");

  EXPECT_EQ(RunPass(kLauncherPass), kEnterGameStateId);
  // Each flag answers to one of the downloads: launcher.exe, the file under cef and the font. The
  // plain readme.txt goes straight into place.
  EXPECT_TRUE(context_.launcherUpdatePending.load());
  EXPECT_TRUE(context_.browserFilesUpdated.load());
  EXPECT_TRUE(context_.fontsUpdated.load());
  std::vector<std::string> browser, fonts;
  // These relative paths resolve inside the temporary folder because it is the current folder.
  EXPECT_TRUE(ReadJsonStringList(".\\update\\cef_update.txt", browser));
  EXPECT_TRUE(ReadJsonStringList(".\\update\\font_update.txt", fonts));
  // The list keeps the path as the map spells it, with a forward slash.
  EXPECT_EQ(browser, std::vector<std::string>{"cef/libcef.dll"});
  EXPECT_EQ(fonts, std::vector<std::string>{"LomaN.ttf"});
  EXPECT_EQ(ReadFileBytes(dir_.Join(L"readme.txt")), "text");
  EXPECT_EQ(context_.localLauncherVersion.Get(), "1.2.0");
  EXPECT_FALSE(FileExists(dir_.Join(L"tmp_launcher_version_map.txt")));
}

TEST_F(ApplyUpdateStateTest, LauncherPatchesKeepTheirSuffixWhateverTheLastGameProbeFound) {
  // This flag is global, so it is set back right after the pass, before the file check, to keep
  // later tests unaffected.
  useDiffPatchExtension = true;  // a game probe found no "TOLV.exe.patch"
  WriteFileBytes(dir_.Join(L"readme.txt"), "old text");
  DownloadPatch(kUpdateLauncherVersionKey, kLauncherPatchVersionKey, "readme.txt", "new text", "new text");
  WriteFileBytes(dir_.Join(L"tmp_launcher_version_map.txt"), "{\"version\": \"1.2.0\"}");

  EXPECT_EQ(RunPass(kLauncherPass), kEnterGameStateId);
  useDiffPatchExtension = false;
  EXPECT_EQ(ReadFileBytes(dir_.Join(L"readme.txt")), "new text");
}

TEST_F(ApplyUpdateStateTest, LauncherPassWhoseMapCannotBeCommittedWritesNoCopyList) {
  Download(kUpdateLauncherVersionKey, "cef/libcef.dll", "cef");  // no temporary map to commit

  // Unlike a game pass, a launcher pass that cannot commit its map still moves on to the
  // enter-game state. The missing list shows that nothing was scheduled for copying under a
  // version that was not committed.
  EXPECT_EQ(RunPass(kLauncherPass), kEnterGameStateId);
  EXPECT_FALSE(FileExists(dir_.Join(L"update\\cef_update.txt")));
  EXPECT_FALSE(FileExists(dir_.Join(L"launcher_version_map.txt")));
}

// The last self-update could not copy a font: its entry waits in "font_update.txt" beside the
// file. A launcher pass neither drops it (also when the pass fails) nor lists a file twice.
TEST_F(ApplyUpdateStateTest, LauncherPassKeepsTheEntriesOfEarlierCopyLists) {
  WriteFileBytes(dir_.Join(L"update\\LomaB.ttf"), "font not yet copied");
  ASSERT_TRUE(WriteJsonStringList(".\\update\\font_update.txt", {"LomaB.ttf"}));
  ASSERT_TRUE(WriteJsonStringList(".\\update\\cef_update.txt", {"cef/kept.pak"}));
  // This font is already listed from earlier and is now downloaded again, so it is the entry that
  // could end up listed twice.
  Download(kUpdateLauncherVersionKey, "LomaB.ttf", "newer bold font");
  Download(kUpdateLauncherVersionKey, "LomaN.ttf", "font");
  Download(kUpdateLauncherVersionKey, "cef/libcef.dll", "cef");
  // Gives the failed pass a known version to leave unchanged.
  context_.localLauncherVersion.Set("1.1.0");

  // No temporary map: the pass fails and leaves the lists as they were.
  EXPECT_EQ(RunPass(kLauncherPass), kEnterGameStateId);
  EXPECT_EQ(context_.localLauncherVersion.Get(), "1.1.0");
  std::vector<std::string> browser, fonts;
  EXPECT_TRUE(ReadJsonStringList(".\\update\\font_update.txt", fonts));
  EXPECT_EQ(fonts, std::vector<std::string>{"LomaB.ttf"});
  EXPECT_TRUE(ReadJsonStringList(".\\update\\cef_update.txt", browser));
  EXPECT_EQ(browser, std::vector<std::string>{"cef/kept.pak"});

  // Only the temporary map is added before the retry. The downloads are not repeated, so the files
  // and map entries left by the failed pass must be enough.
  WriteFileBytes(dir_.Join(L"tmp_launcher_version_map.txt"), "{\"version\": \"1.2.0\"}");
  EXPECT_EQ(RunPass(kLauncherPass), kEnterGameStateId);
  EXPECT_EQ(context_.localLauncherVersion.Get(), "1.2.0");
  // Emptied so that the lists read after the first pass cannot satisfy the checks of the second.
  fonts.clear();
  browser.clear();
  EXPECT_TRUE(ReadJsonStringList(".\\update\\font_update.txt", fonts));
  // The earlier entry stays in front and the new font follows. LomaB.ttf was in both the old list
  // and the downloads but appears once.
  EXPECT_EQ(fonts, (std::vector<std::string>{"LomaB.ttf", "LomaN.ttf"}));
  EXPECT_TRUE(ReadJsonStringList(".\\update\\cef_update.txt", browser));
  EXPECT_EQ(browser, (std::vector<std::string>{"cef/kept.pak", "cef/libcef.dll"}));
  // The waiting copy in the update folder is the newer download, so the kept entry now refers to
  // the new font.
  EXPECT_EQ(ReadFileBytes(dir_.Join(L"update\\LomaB.ttf")), "newer bold font");
}

TEST_F(ApplyUpdateStateTest, ReplacedSkinArchiveWaitsForTheSkinReload) {
  Download(kUpdateLauncherVersionKey, "resources.zip", "zip");
  WriteFileBytes(dir_.Join(L"tmp_launcher_version_map.txt"), "{\"version\": \"1.2.0\"}");

  // No UI thread runs here, so the reload (and its continuation) never comes: the pass waits.
  EXPECT_EQ(RunPass(kLauncherPass), kApplyUpdateStateId);
  // The archive is already in place, but the counter stays at 1 while the reload is outstanding,
  // and the pass remains in the apply state until the tick limit.
  EXPECT_EQ(context_.resourcesReplaced.load(), 1);
  EXPECT_EQ(ReadFileBytes(dir_.Join(L"resources.zip")), "zip");
}

}  // namespace

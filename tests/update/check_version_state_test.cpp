// Comparing the maps of a pass and deciding what follows.
#include "update/states/check_version_state.h"

#include <gtest/gtest.h>

#include <atomic>

#include "app/records/apply_list.h"
#include "app/context/disk_space.h"
#include "app/context/main_window_messages.h"
#include "runtime/thread_registry.h"
#include "support/child_process.h"
#include "update/update_state_fixture.h"

namespace {

using state_testing::UpdateStateTest;
using state_testing::WindowMessage;
using testing_support::FileExists;
using testing_support::ReadFileBytes;
using testing_support::WaitForCondition;
using testing_support::WriteFileBytes;

class CheckVersionStateTest : public UpdateStateTest {
 protected:
  std::unique_ptr<State> Check(UpdateMode mode) { return std::make_unique<CheckVersionState>(mode, StandIns()); }

  // The local and the remote game maps, the remote one also as the temporary map on disk.
  void GameMaps(const std::vector<std::pair<std::string, std::string>>& local,
                const std::vector<std::pair<std::string, std::string>>& remote) {
    const std::string remoteText = MapText("10077_6_2", remote);
    WriteFileBytes(GamePath(L"tmp_version_map.txt"), remoteText);
    OnWorker([&] {
      std::string error;
      ParseVersionMapJson(MapText("10077_5_2", local), context_.versionMaps[kLocalGameVersionKey], error);
      ParseVersionMapJson(remoteText, context_.versionMaps[kRemoteGameVersionKey], error);
    });
    context_.localGameVersion.Set("10077_5_2");
    context_.remoteGameVersion.Set("10077_6_2");
  }
  // The installed launcher map lists resources.zip, the new one no longer does.
  void NewLauncherMapWithoutTheSkinArchive() {
    WriteFileBytes(WorkPath(L"resources.zip"), "old skin");
    WriteFileBytes(WorkPath(L"tmp_launcher_version_map.txt"), MapText("1.1.0", {{"launcher.exe", "x"}}));
    OnWorker([this] {
      std::string error;
      ParseVersionMapJson(MapText("1.0.0", {{"launcher.exe", "x"}, {"resources.zip", "old skin"}}),
                          context_.versionMaps[kLocalLauncherVersionKey], error);
      ParseVersionMapJson(MapText("1.1.0", {{"launcher.exe", "x"}}), context_.versionMaps[kRemoteLauncherVersionKey],
                          error);
    });
  }
  std::vector<std::string> UpdateMapPaths(const char* key) {
    std::vector<std::string> paths;
    OnWorker([&] {
      for (const auto& entry : context_.versionMaps[key]) paths.push_back(entry.first);
    });
    return paths;
  }
};

TEST_F(CheckVersionStateTest, NothingToUpdateCommitsTheRemoteMapAndEndsThePass) {
  GameMaps({{"a.bin", "a"}}, {{"a.bin", "a"}});
  CreateDirectoryW(WorkPath(L"update").c_str(), nullptr);
  ASSERT_TRUE(WriteApplyList(".\\update\\apply_list.txt", "10077_6_2", {"a.bin"}));
  const std::string remote = ReadFileBytes(GamePath(L"tmp_version_map.txt"));

  EXPECT_EQ(Run(Check(kGamePass)).id, kEnterGameStateId);
  EXPECT_EQ(ReadFileBytes(GamePath(L"version_map.txt")), remote);
  EXPECT_FALSE(FileExists(GamePath(L"tmp_version_map.txt")));
  EXPECT_FALSE(FileExists(WorkPath(L"update\\apply_list.txt")));
  EXPECT_EQ(context_.localGameVersion.Get(), "10077_6_2");
  EXPECT_EQ(WindowMessages({MSG_REFRESH_TEXT, MSG_CHECK_PROGRESS}),
            (std::vector<WindowMessage>{{MSG_REFRESH_TEXT, 0, 0}, {MSG_CHECK_PROGRESS, 0, 100}}));
}

TEST_F(CheckVersionStateTest, ChangedFilesGoToThePatchListOrStraightToTheDownloads) {
  struct Case {
    int32_t patchOption;
    const char* localVersion;
    int next;
  };
  const Case cases[] = {{2, "10077_5_2", kRequestPatchStateId},
                        {1, "10077_5_2", kRequestPatchStateId},
                        {0, "10077_5_2", kDownloadFilesStateId},
                        {2, "", kDownloadFilesStateId}};  // a first install has nothing to patch
  for (const Case& c : cases) {
    GameMaps({{"a.bin", "a"}, {"old.bin", "old"}}, {{"a.bin", "A"}, {"new.bin", "new"}});
    context_.patchOption = c.patchOption;
    context_.localGameVersion.Set(c.localVersion);
    OnWorker([this] { context_.versionMaps[kGamePatchVersionKey]["a.bin"].md5 = "stale"; });
    const auto outcome = Run(Check(kGamePass));
    EXPECT_EQ(outcome.id, c.next) << c.patchOption << " " << c.localVersion;
    EXPECT_EQ(outcome.mode, kGamePass);
    EXPECT_EQ(UpdateMapPaths(kUpdateGameVersionKey), (std::vector<std::string>{"a.bin", "new.bin"}));
    EXPECT_TRUE(UpdateMapPaths(kGamePatchVersionKey).empty());
    // Files the new version no longer lists stay; nothing is committed yet.
    EXPECT_FALSE(FileExists(GamePath(L"version_map.txt")));
  }
}

// An apply of this version recorded what it had put in place. A record is trusted only when the
// file's size and digest match the map: b.bin is recorded but holds other bytes, so it is
// fetched again, and what the update folder holds for it stays.
TEST_F(CheckVersionStateTest, ApplyListOfThisVersionSkipsRecordedFilesThatAreInPlace) {
  CreateDirectoryW(WorkPath(L"update").c_str(), nullptr);
  WriteFileBytes(GamePath(L"a.bin"), "A");
  WriteFileBytes(GamePath(L"b.bin"), "old b");
  WriteFileBytes(WorkPath(L"update\\b.bin"), "B");
  GameMaps({{"a.bin", "a"}, {"b.bin", "b"}}, {{"a.bin", "A"}, {"b.bin", "B"}});
  ASSERT_TRUE(WriteApplyList(".\\update\\apply_list.txt", "10077_6_2", {"a.bin", "b.bin"}));
  EXPECT_EQ(Run(Check(kGamePass)).id, kRequestPatchStateId);
  EXPECT_EQ(UpdateMapPaths(kUpdateGameVersionKey), std::vector<std::string>{"b.bin"});
  EXPECT_EQ(ReadFileBytes(WorkPath(L"update\\b.bin")), "B");

  // Every changed file in place: the interrupted update just commits, and the leftovers go.
  WriteFileBytes(GamePath(L"b.bin"), "B");
  GameMaps({{"a.bin", "a"}, {"b.bin", "b"}}, {{"a.bin", "A"}, {"b.bin", "B"}});
  ASSERT_TRUE(WriteApplyList(".\\update\\apply_list.txt", "10077_6_2", {"a.bin", "b.bin"}));
  EXPECT_EQ(Run(Check(kGamePass)).id, kEnterGameStateId);
  EXPECT_TRUE(FileExists(GamePath(L"version_map.txt")));
  EXPECT_FALSE(FileExists(WorkPath(L"update\\apply_list.txt")));
  EXPECT_FALSE(FileExists(WorkPath(L"update\\b.bin")));

  // A list of another version is dropped and everything is fetched again.
  GameMaps({{"a.bin", "a"}, {"b.bin", "b"}}, {{"a.bin", "A"}, {"b.bin", "B"}});
  ASSERT_TRUE(WriteApplyList(".\\update\\apply_list.txt", "10077_4_2", {"a.bin", "b.bin"}));
  EXPECT_EQ(Run(Check(kGamePass)).id, kRequestPatchStateId);
  EXPECT_EQ(UpdateMapPaths(kUpdateGameVersionKey), (std::vector<std::string>{"a.bin", "b.bin"}));
  EXPECT_FALSE(FileExists(WorkPath(L"update\\apply_list.txt")));
}

// A map that cannot be committed fails the pass as the apply step fails it, and keeps the list for
// the next pass: the game is not started on a folder whose map is not written. A map the disk
// refuses (here its name is taken by a folder) names the game folder; a temporary map that is
// gone does not.
TEST_F(CheckVersionStateTest, AMapThatCannotBeCommittedFailsThePassAndKeepsTheApplyList) {
  CreateDirectoryW(WorkPath(L"update").c_str(), nullptr);
  WriteFileBytes(GamePath(L"a.bin"), "A");
  const std::wstring gameFolder = GamePath(L"").substr(0, GamePath(L"").size() - 1);
  const struct {
    const char* what;
    bool mapNameIsAFolder;
    uint32_t error;
    std::wstring folderNamed;
  } cases[] = {{"temporary map gone", false, ERROR_FILE_NOT_FOUND, L""},
               {"map name taken by a folder", true, ERROR_ACCESS_DENIED, gameFolder}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameMaps({{"a.bin", "a"}}, {{"a.bin", "A"}});
    if (c.mapNameIsAFolder) {
      ASSERT_TRUE(CreateDirectoryW(GamePath(L"version_map.txt").c_str(), nullptr));
    } else {
      DeleteFileW(GamePath(L"tmp_version_map.txt").c_str());
    }
    ASSERT_TRUE(WriteApplyList(".\\update\\apply_list.txt", "10077_6_2", {"a.bin"}));

    const auto outcome = Run(Check(kGamePass));
    EXPECT_EQ(outcome.id, kExceptionStateId);
    EXPECT_TRUE(outcome.retryAllowed);
    EXPECT_EQ(outcome.text, "Apply Failed");
    EXPECT_EQ(outcome.detail, " version_map.txt(" + std::to_string(c.error) + ") ");
    EXPECT_EQ(outcome.failedFolder, c.folderNamed);
    EXPECT_EQ(FileExists(GamePath(L"tmp_version_map.txt")), c.mapNameIsAFolder);
    std::string version;
    std::vector<std::string> recorded;
    ASSERT_TRUE(ReadApplyList(".\\update\\apply_list.txt", version, recorded));
    EXPECT_EQ(version, "10077_6_2");
    EXPECT_EQ(recorded, std::vector<std::string>{"a.bin"});
  }
}

// An apply of this version was cut off after it had moved a file into place but before it recorded
// it: the file is known by its size and digest and is not fetched again. When no apply of this
// version was under way, installed files are not hashed here.
TEST_F(CheckVersionStateTest, AfterACutOffApplyFilesAlreadyInPlaceAreKnownByTheirDigest) {
  CreateDirectoryW(WorkPath(L"update").c_str(), nullptr);
  const std::vector<std::pair<std::string, std::string>> local = {{"a.bin", "a"}, {"b.bin", "b"}, {"c.bin", "c"},
                                                                  {"d.bin", "d"}};
  const std::vector<std::pair<std::string, std::string>> remote = {{"a.bin", "A"}, {"b.bin", "B"}, {"c.bin", "C"},
                                                                   {"d.bin", "D"}};
  WriteFileBytes(GamePath(L"a.bin"), "A");  // moved into place just before the kill
  WriteFileBytes(GamePath(L"b.bin"), "b");  // not yet
  WriteFileBytes(GamePath(L"c.bin"), "X");  // the right size, another digest
  GameMaps(local, remote);
  ASSERT_TRUE(BeginApplyList(".\\update\\apply_list.txt", "10077_6_2"));
  EXPECT_EQ(Run(Check(kGamePass)).id, kRequestPatchStateId);
  EXPECT_EQ(UpdateMapPaths(kUpdateGameVersionKey), (std::vector<std::string>{"b.bin", "c.bin", "d.bin"}));

  GameMaps(local, remote);
  ASSERT_TRUE(BeginApplyList(".\\update\\apply_list.txt", "10077_4_2"));
  EXPECT_EQ(Run(Check(kGamePass)).id, kRequestPatchStateId);
  EXPECT_EQ(UpdateMapPaths(kUpdateGameVersionKey), (std::vector<std::string>{"a.bin", "b.bin", "c.bin", "d.bin"}));
}

TEST_F(CheckVersionStateTest, ShortDiskRestsInTheExceptionStateUntilThePlayerContinues) {
  GameMaps({{"a.bin", "a"}}, {{"a.bin", "A"}});
  SetDiskSpaceQuery([](const std::wstring&, uint64_t& total, uint64_t& available) {
    total = 100ull << 30;
    available = (4ull << 30) - 1;
    return true;
  });
  std::atomic<int> boxes{0};
  BoxAnswerCallback answerOfBox;
  UiHooks hooks;
  hooks.showMessageBox = [&](const MessageBoxRequest& request, HWND, BoxAnswerCallback answer) {
    EXPECT_EQ(request.yesKey, L"STRING_DOWNLOAD_CONTINUE");
    EXPECT_EQ(request.noKey, L"STRING_CANCEL");
    answerOfBox = answer;
    ++boxes;
    return true;
  };
  context_.SetUiHooks(hooks);

  const auto outcome = Run(Check(kGamePass));
  EXPECT_EQ(outcome.id, kExceptionStateId);
  EXPECT_FALSE(outcome.retryAllowed);
  EXPECT_EQ(outcome.text, "");
  threads_.Drain();
  ASSERT_EQ(boxes.load(), 1);

  context_.updateErrorShown = true;
  threads_.RunOn(0, [&] { answerOfBox(1); });  // the continue button
  EXPECT_TRUE(WaitForCondition(dir_.path(), [this] { return context_.CurrentStateInfo().id == kRequestPatchStateId; },
                               60000));
  EXPECT_FALSE(context_.updateErrorShown.load());
}

TEST_F(CheckVersionStateTest, CancelledDiskBoxLeavesThePassResting) {
  GameMaps({{"a.bin", "a"}}, {{"a.bin", "A"}});
  SetDiskSpaceQuery([](const std::wstring&, uint64_t& total, uint64_t& available) {
    total = 100ull << 30;
    available = 1;
    return true;
  });
  UiHooks hooks;
  hooks.showMessageBox = [](const MessageBoxRequest&, HWND, BoxAnswerCallback answer) {
    answer(0);
    return true;
  };
  context_.SetUiHooks(hooks);
  EXPECT_EQ(Run(Check(kGamePass)).id, kExceptionStateId);
  threads_.Drain();
  EXPECT_EQ(context_.CurrentStateInfo().id, kExceptionStateId);
}

TEST_F(CheckVersionStateTest, LauncherMapWithoutTheSkinArchiveDeletesItAndReloadsTheSkinFirst) {
  NewLauncherMapWithoutTheSkinArchive();
  int reloads = 0;
  UiHooks hooks;
  hooks.reloadResources = [&] { ++reloads; };
  context_.SetUiHooks(hooks);

  Run(Check(kLauncherPass));
  EXPECT_FALSE(FileExists(WorkPath(L"resources.zip")));
  EXPECT_EQ(context_.localLauncherVersion.Get(), "1.1.0");
  // The enter-game state follows only once thread 0 has reloaded the skin.
  EXPECT_TRUE(WaitForCondition(dir_.path(), [this] { return context_.CurrentStateInfo().id == kEnterGameStateId; },
                               60000));
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(context_.resourcesReplaced.load(), 0);
}

// The player may start another pass while thread 0 reloads the skin: the reload's continuation
// must leave that pass alone instead of replacing it with the old pass's enter-game state.
TEST_F(CheckVersionStateTest, ThePassAfterTheSkinReloadMovesOnOnlyWhileItIsStillCurrent) {
  NewLauncherMapWithoutTheSkinArchive();
  std::atomic<int> reloads{0};
  UiHooks hooks;
  hooks.reloadResources = [&] {
    ++reloads;
    nbase::PostTaskToThread(kWorkerThreadId, [this] {
      context_.ChangeState(std::make_unique<state_testing::StandInState>(kPrepareStateId, kGamePass));
    });
  };
  context_.SetUiHooks(hooks);

  Run(Check(kLauncherPass));
  threads_.Drain();  // the reload on thread 0, then the new pass and the continuation on thread 1
  EXPECT_EQ(reloads.load(), 1);
  const auto outcome = CurrentOutcome();
  EXPECT_EQ(outcome.id, kPrepareStateId);
  EXPECT_EQ(outcome.mode, kGamePass);
}

}  // namespace

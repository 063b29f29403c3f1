// Launcher passes: the launcher's own files checked against the service and a new executable
// offered as a self-update.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/json/json_util.h"
#include "app/context/main_window_messages.h"
#include "update/passes/update_pass_fixture.h"
#include "update/patch_builder.h"
#include "update/states/patch_names.h"

namespace {

using pass_testing::FolderMismatches;
using pass_testing::RecordedBox;
using pass_testing::UpdatePassTest;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

const std::string kOldLauncher = "the running launcher";
const std::string kNewLauncher = "the next launcher";

class LauncherPassTest : public UpdatePassTest {
 protected:
  // The launcher folder (the working folder) with the running launcher at version 1.0.0, and the
  // service's map of version 1.0.1 with a new executable.
  std::string PublishNewLauncher() {
    EXPECT_TRUE(WriteFileBytes(WorkPath(L"launcher.exe"), kOldLauncher));
    EXPECT_TRUE(WriteFileBytes(WorkPath(L"launcher_version_map.txt"), MapText("1.0.0", {{"launcher.exe", kOldLauncher}})));
    OnWorker([this] { context_.ReadLauncherVersion(); });
    const std::string map = MapText("1.0.1", {{"launcher.exe", kNewLauncher}});
    server_.AddFile("/launcher_version_map.txt", map);
    server_.AddFile("/launcher.exe", kNewLauncher);
    return map;
  }
  // A launcher gate reply: the switches inside "Others", with both hosts as download hosts
  // unless the switches name their own.
  void ServeLauncherGate(Json::Value others) {
    if (!others.isMember("DlcAddr")) {
      for (const std::string& host : server_.HostUrls()) others["DlcAddr"].append(host);
    }
    Json::Value reply;
    reply["Others"] = FormatJsonText(others);
    ServeGateReply(FormatJsonText(reply));
  }
};

struct NoticeCase {
  const char* name;
  const char* forceUpdateLauncher;  // JSON text of the switch; null leaves it out
  bool forced;
};

class LauncherNoticeTest : public LauncherPassTest, public ::testing::WithParamInterface<NoticeCase> {};

// The new executable waits in the update folder, the map is committed, and the pass ends with
// the notice; only a switch that says yes forces the update (no cancel button).
TEST_P(LauncherNoticeTest, ANewLauncherIsOfferedAsASelfUpdate) {
  const std::string map = PublishNewLauncher();
  Json::Value others(Json::objectValue);
  if (GetParam().forceUpdateLauncher) {
    Json::Value value;
    std::string error;
    ASSERT_TRUE(ParseJsonText(GetParam().forceUpdateLauncher, value, error));
    others["ForceUpdateLauncher"] = value;
  }
  ServeLauncherGate(others);

  ASSERT_EQ(RunPass(kLauncherPass), kEnterGameStateId);
  EXPECT_EQ(FolderMismatches(WorkPath(L"update"), map), std::vector<std::string>());
  EXPECT_EQ(ReadFileBytes(WorkPath(L"launcher.exe")), kOldLauncher);  // replaced only by the self-update
  EXPECT_EQ(ReadFileBytes(WorkPath(L"launcher_version_map.txt")), map);
  EXPECT_TRUE(context_.launcherUpdatePending);
  const std::vector<RecordedBox> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].request.titleKey, L"STRING_UPDATE_NOTICE");
  EXPECT_EQ(boxes[0].request.contentKey, L"STRING_UPDATE_LAUNCHER");
  EXPECT_EQ(boxes[0].request.yesKey, L"STRING_CONFIRM");
  EXPECT_EQ(boxes[0].request.noKey, GetParam().forced ? L"" : L"STRING_CANCEL");
  EXPECT_EQ(WindowMessages({MSG_SHOW_MAIN}).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Switches, LauncherNoticeTest,
                         ::testing::Values(NoticeCase{"Absent", nullptr, false},
                                           NoticeCase{"False", "false", false},
                                           NoticeCase{"EmptyText", "\"\"", false},
                                           NoticeCase{"True", "true", true},
                                           NoticeCase{"Text", "\"1\"", true}),
                         [](const ::testing::TestParamInfo<NoticeCase>& info) { return info.param.name; });

// A game pass whose probe found no "TOLV.exe.patch" names game patches ".qzdiff"; the launcher
// pass after it still asks for its own patches as ".patch".
TEST_F(LauncherPassTest, TheLauncherPatchNameDoesNotFollowTheLastGameProbe) {
  const std::string gameMap = PublishGame("10077_1_0", {{"TOLV.exe", "the game"}});
  ServeGameGate();
  ASSERT_EQ(RunPass(kGamePass), kEnterGameStateId);
  ASSERT_EQ(GameMismatches(gameMap), std::vector<std::string>());
  ASSERT_TRUE(useDiffPatchExtension);  // game patches are now ".qzdiff"

  const std::string map = PublishNewLauncher();
  server_.AddFile("/patchs/1_0_0/launcher.exe.patch", patch_testing::WholeFilePatch(kNewLauncher));
  server_.AddFile("/patchs/1_0_0/patch_list.txt",
                  MapText("1.0.0", {{"launcher.exe", patch_testing::WholeFilePatch(kNewLauncher)}}));
  ServeLauncherGate(Json::Value(Json::objectValue));
  server_.ClearLog();

  ASSERT_EQ(RunPass(kLauncherPass), kEnterGameStateId);
  EXPECT_EQ(FolderMismatches(WorkPath(L"update"), map), std::vector<std::string>());
  const std::vector<std::string> paths = RequestedPaths();
  EXPECT_NE(std::find(paths.begin(), paths.end(), "/patchs/1_0_0/launcher.exe.patch"), paths.end());
  EXPECT_EQ(std::find(paths.begin(), paths.end(), "/launcher.exe"), paths.end());
}

// A launcher patch that does not build is thrown away and the new executable fetched whole in the
// same pass: it waits for the self-update as a patched one would.
TEST_F(LauncherPassTest, AFailedPatchIsDiscardedAndTheFileFetchedWhole) {
  const std::string map = PublishNewLauncher();
  const std::string badPatch = "not a patch at all";
  server_.AddFile("/patchs/1_0_0/launcher.exe.patch", badPatch);
  server_.AddFile("/patchs/1_0_0/patch_list.txt", MapText("1.0.0", {{"launcher.exe", badPatch}}));
  Json::Value others(Json::objectValue);
  others["PatchOption"] = 2;
  ServeLauncherGate(others);

  ASSERT_EQ(RunPass(kLauncherPass), kEnterGameStateId);
  EXPECT_EQ(FolderMismatches(WorkPath(L"update"), map), std::vector<std::string>());
  EXPECT_FALSE(testing_support::FileExists(WorkPath(L"update\\launcher.exe.patch")));
  EXPECT_EQ(ReadFileBytes(WorkPath(L"launcher_version_map.txt")), map);
  EXPECT_TRUE(context_.launcherUpdatePending);
  const std::vector<std::string> paths = RequestedPaths();
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/patchs/1_0_0/launcher.exe.patch"), 1);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/launcher.exe"), 1);
}

// Without download hosts the launcher pass ends quietly, without checking or fetching anything.
TEST_F(LauncherPassTest, NoDownloadHostsEndsThePassWithoutFetchingOrAsking) {
  PublishNewLauncher();
  Json::Value others;
  others["DlcAddr"] = Json::Value(Json::arrayValue);
  ServeLauncherGate(others);

  ASSERT_EQ(RunPass(kLauncherPass), kEnterGameStateId);
  EXPECT_EQ(RequestedPaths(), std::vector<std::string>{"/get/urls"});
  EXPECT_FALSE(context_.launcherUpdatePending);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(ReadFileBytes(WorkPath(L"launcher.exe")), kOldLauncher);
}

// A remote launcher map naming a file outside the launcher folder ends the pass quietly before
// anything is fetched or written.
TEST_F(LauncherPassTest, AMapWithAnUnsafePathIsRefused) {
  PublishNewLauncher();
  server_.AddFile("/launcher_version_map.txt",
                  MapText("1.0.1", {{"launcher.exe", kNewLauncher}, {"../outside.txt", "outside"}}));
  ServeLauncherGate(Json::Value(Json::objectValue));

  ASSERT_EQ(RunPass(kLauncherPass), kEnterGameStateId);
  EXPECT_EQ(RequestedPaths(), (std::vector<std::string>{"/get/urls", "/launcher_version_map.txt"}));
  EXPECT_FALSE(context_.launcherUpdatePending);
  EXPECT_FALSE(testing_support::FileExists(WorkPath(L"..\\outside.txt")));
  EXPECT_EQ(ReadFileBytes(WorkPath(L"launcher.exe")), kOldLauncher);
}

}  // namespace

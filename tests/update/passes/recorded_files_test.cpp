// The apply list records the files an interrupted apply had put in place. A record is trusted only
// when the file on disk agrees with the map: a recorded file that holds other bytes is fetched
// again, and the pass ends with the folder as the map says.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "update/passes/update_pass_fixture.h"
#include "update/patch_builder.h"

namespace {

using pass_testing::Files;
using pass_testing::PatchFixture;
using pass_testing::UpdatePassTest;
using testing_support::FileExists;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

const std::string kOldVersion = "10077_0_1";
const std::string kNewVersion = "10077_0_2";

class RecordedFilesTest : public UpdatePassTest {
 protected:
  RecordedFilesTest() { CreateDirectoryW(WorkPath(L"update").c_str(), nullptr); }

  void WriteApplyListText(const std::string& text) {
    ASSERT_TRUE(WriteFileBytes(WorkPath(L"update\\apply_list.txt"), text));
  }
  bool Requested(const std::string& path) {
    const std::vector<std::string> paths = RequestedPaths();
    return std::find(paths.begin(), paths.end(), path) != paths.end();
  }
};

// Version 1 installed, version 2's map waiting as the temporary map, and an apply list of version
// 2 that names data/a.bin, which still holds version 1's bytes: its patch is fetched and applied.
// With another changed file the pass goes through the apply; without, the check alone decides.
TEST_F(RecordedFilesTest, ARecordedFileHoldingTheOldBytesIsFetchedAgain) {
  for (const bool otherChange : {false, true}) {
    SCOPED_TRACE(otherChange ? "with another changed file" : "the recorded file alone");
    const Files oldFiles = {{"TOLV.exe", "old game"}, {"data/a.bin", PatchFixture(L"edit.old")}};
    const std::string game = otherChange ? "new game" : "old game";
    InstallGame(kOldVersion, oldFiles);
    const std::string map = PublishGame(kNewVersion, {{"TOLV.exe", game}, {"data/a.bin", PatchFixture(L"edit.new")}});
    PublishPatches(kOldVersion, {{"TOLV.exe", patch_testing::WholeFilePatch(game)},
                                 {"data/a.bin", PatchFixture(L"edit.patch")}});
    ServeGameGate();
    context_.patchOption = 2;
    ASSERT_TRUE(WriteFileBytes(GamePath(L"tmp_version_map.txt"), map));
    WriteApplyListText("{\"version\":\"" + kNewVersion + "\",\"fileList\":[\"data/a.bin\"]}");
    server_.ClearLog();

    ASSERT_EQ(RunPass(kGamePass), kEnterGameStateId) << CurrentFailure().text << CurrentFailure().detail;
    EXPECT_EQ(GameMismatches(map), std::vector<std::string>());
    EXPECT_TRUE(Requested("/patchs/" + kOldVersion + "/data/a.bin.patch"));
    EXPECT_EQ(ReadFileBytes(GamePath(L"version_map.txt")), map);
    EXPECT_FALSE(FileExists(WorkPath(L"update\\apply_list.txt")));
  }
}

// A list naming the installed version, left behind, does not make a repair skip a damaged file
// it names: the repair hashes the folder, and what it found wrong is fetched.
TEST_F(RecordedFilesTest, AStaleListOfTheInstalledVersionDoesNotHideADamagedFileFromARepair) {
  const Files files = {{"TOLV.exe", "the game"}, {"data/a.bin", "sound bank"}};
  InstallGame(kNewVersion, files);
  const std::string map = PublishGame(kNewVersion, files);
  ServeGameGate();
  WriteApplyListText("{\"version\":\"" + kNewVersion + "\",\"fileList\":[\"data/a.bin\",\"TOLV.exe\"]}");
  ASSERT_TRUE(WriteFileBytes(GamePath(L"data\\a.bin"), "sound bXnk"));  // same size, other bytes
  ASSERT_TRUE(DeleteFileW(GamePath(L"version_map.txt").c_str()));       // what the repair does
  OnWorker([this] { context_.ReadGameVersion(); });

  ASSERT_EQ(RunPass(kGamePass), kEnterGameStateId) << CurrentFailure().text << CurrentFailure().detail;
  EXPECT_EQ(GameMismatches(map), std::vector<std::string>());
  EXPECT_TRUE(Requested("/data/a.bin"));
  EXPECT_FALSE(Requested("/TOLV.exe"));
  EXPECT_FALSE(FileExists(WorkPath(L"update\\apply_list.txt")));
}

}  // namespace

// Game passes that succeed: from an empty game folder, over an installed version by whole files
// and by patches, and over an installed version that is already the newest.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/pattern_content.h"
#include "update/passes/update_pass_fixture.h"
#include "update/patch_builder.h"

namespace {

using pass_testing::Files;
using pass_testing::FolderMismatches;
using pass_testing::PatchFixture;
using pass_testing::UpdatePassTest;
using testing_support::FileExists;
using testing_support::PatternContent;
using testing_support::ReadFileBytes;

const std::string kOldVersion = "10077_1_0";
const std::string kNewVersion = "10077_2_0";

bool Requested(const std::vector<std::string>& paths, const std::string& path) {
  return std::find(paths.begin(), paths.end(), path) != paths.end();
}

class GamePassTest : public UpdatePassTest {};

TEST_F(GamePassTest, FreshInstallFetchesEveryFileAndCommitsTheMap) {
  const Files files = {{"TOLV.exe", "the game"},
                       {"Data/big.pak", PatternContent(3, 3 << 20)},
                       {"Data/sub/deep.txt", "deep"},
                       {"Data/empty.dat", ""}};
  const std::string map = PublishGame(kOldVersion, files);
  ServeGameGate();

  ASSERT_EQ(RunPass(kGamePass), kEnterGameStateId) << CurrentFailure().text << CurrentFailure().detail;
  EXPECT_EQ(GameMismatches(map), std::vector<std::string>());
  EXPECT_EQ(ReadFileBytes(GamePath(L"version_map.txt")), map);
  EXPECT_FALSE(FileExists(GamePath(L"tmp_version_map.txt")));
  EXPECT_FALSE(FileExists(WorkPath(L"update\\Data\\big.pak")));  // moved, not copied
  EXPECT_EQ(context_.localGameVersion.Get(), kOldVersion);
}

// A first installation goes into a folder that does not exist yet: the map the gate reply carried
// is kept there as the temporary map, not fetched from the host again.
TEST_F(GamePassTest, FreshInstallIntoANewFolderUsesTheMapOfTheGateReply) {
  context_.settings.Update([this](LauncherSettings& s) { s.gamePath = WorkPath(L"new\\Vornak Game"); });
  const std::string map = PublishGame(kOldVersion, {{"TOLV.exe", "the game"}, {"Data/a.txt", "a"}});
  ServeGameGate(map);

  ASSERT_EQ(RunPass(kGamePass), kEnterGameStateId) << CurrentFailure().text << CurrentFailure().detail;
  EXPECT_EQ(FolderMismatches(WorkPath(L"new\\Vornak Game\\"), map), std::vector<std::string>());
  EXPECT_EQ(ReadFileBytes(WorkPath(L"new\\Vornak Game\\version_map.txt")), map);
  EXPECT_FALSE(Requested(RequestedPaths(), "/version_map.txt"));
}

TEST_F(GamePassTest, UpdateByWholeFilesFetchesOnlyWhatChanged) {
  InstallGame(kOldVersion, {{"TOLV.exe", "old game"}, {"Data/same.txt", "same"}, {"Data/b.txt", "old b"}});
  const std::string map = PublishGame(
      kNewVersion, {{"TOLV.exe", "new game"}, {"Data/same.txt", "same"}, {"Data/b.txt", "new b"}, {"Data/c.txt", "c"}});
  ServeGameGate(map);  // the gate reply carries the map: it is not fetched again

  ASSERT_EQ(RunPass(kGamePass), kEnterGameStateId) << CurrentFailure().text << CurrentFailure().detail;
  EXPECT_EQ(GameMismatches(map), std::vector<std::string>());
  EXPECT_EQ(ReadFileBytes(GamePath(L"version_map.txt")), map);
  const std::vector<std::string> paths = RequestedPaths();
  EXPECT_TRUE(Requested(paths, "/Data/b.txt"));
  EXPECT_FALSE(Requested(paths, "/Data/same.txt"));
  EXPECT_FALSE(Requested(paths, "/version_map.txt"));
  EXPECT_EQ(context_.localGameVersion.Get(), kNewVersion);
}

// "データ/テクスチャ.bin": a map path the ANSI code page (Wine's is 1252) cannot hold is fetched and
// installed under its own name.
TEST_F(GamePassTest, AFileNamedOutsideTheAnsiCodePageIsInstalledUnderItsOwnName) {
  const std::string texture = PatternContent(5, 40000);
  const Files files = {{"TOLV.exe", "the game"},
                       {"\xe3\x83\x87\xe3\x83\xbc\xe3\x82\xbf/"
                        "\xe3\x83\x86\xe3\x82\xaf\xe3\x82\xb9\xe3\x83\x81\xe3\x83\xa3.bin",
                        texture}};
  const std::string map = PublishGame(kOldVersion, files);
  ServeGameGate();

  ASSERT_EQ(RunPass(kGamePass), kEnterGameStateId) << CurrentFailure().text << CurrentFailure().detail;
  EXPECT_EQ(GameMismatches(map), std::vector<std::string>());
  EXPECT_TRUE(ReadFileBytes(GamePath(L"\u30c7\u30fc\u30bf\\\u30c6\u30af\u30b9\u30c1\u30e3.bin")) == texture);
}

// Patched in memory (patch option 1) and streamed (2), with real bsdiff patches.
class PatchPassTest : public UpdatePassTest, public ::testing::WithParamInterface<int> {};

TEST_P(PatchPassTest, UpdateByPatchesRebuildsEveryPatchedFile) {
  InstallGame(kOldVersion, {{"TOLV.exe", "old game"},
                            {"Data/edit.bin", PatchFixture(L"edit.old")},
                            {"Data/large.bin", PatchFixture(L"large.old")}});
  const std::string map = PublishGame(kNewVersion, {{"TOLV.exe", "new game"},
                                                    {"Data/edit.bin", PatchFixture(L"edit.new")},
                                                    {"Data/large.bin", PatchFixture(L"large.new")},
                                                    {"Data/added.txt", "added"}});
  PublishPatches(kOldVersion, {{"TOLV.exe", patch_testing::WholeFilePatch("new game")},
                               {"Data/edit.bin", PatchFixture(L"edit.patch")},
                               {"Data/large.bin", PatchFixture(L"large.patch")}});
  ServeGameGate();
  context_.patchOption = GetParam();

  ASSERT_EQ(RunPass(kGamePass), kEnterGameStateId) << CurrentFailure().text << CurrentFailure().detail;
  EXPECT_EQ(GameMismatches(map), std::vector<std::string>());
  const std::vector<std::string> paths = RequestedPaths();
  EXPECT_TRUE(Requested(paths, "/patchs/10077_1_0/Data/large.bin.patch"));
  EXPECT_FALSE(Requested(paths, "/Data/large.bin"));
  EXPECT_TRUE(Requested(paths, "/Data/added.txt"));  // no patch for a new file
  EXPECT_FALSE(FileExists(WorkPath(L"update\\Data\\large.bin.patch")));
  EXPECT_EQ(context_.localGameVersion.Get(), kNewVersion);
}

// Names a URL cannot carry as they are (spaces, "#", "%", "+", letters outside ASCII and outside
// the BMP) are asked for percent-encoded, whole files and patches alike, and the service finds
// them under their own names. The installed version names the patch folder, so it holds "?" too,
// which no file name can.
TEST_P(PatchPassTest, NamesAUrlCannotCarryAsTheyAreAreFetchedWholeAndAsPatches) {
  const std::string oddVersion = "1 0#0%?+";
  const std::string bank = "Sound Banks/bgm #1 50%+.bank";
  const std::string japanese = "\xe3\x83\x87\xe3\x83\xbc\xe3\x82\xbf/\xe9\x9f\xb3 1.bin";  // データ/音 1.bin
  const std::string added = "TOLV_Data/DLC/added in v2 \xc3\xa9\xf0\x9f\x98\x80.bin";        // é and an emoji
  context_.gateKey = "key";  // the gate request does not carry the odd version
  InstallGame(oddVersion, {{"TOLV.exe", "old game"}, {bank, PatchFixture(L"edit.old")}, {japanese, "old sound"}});
  const std::string map = PublishGame(kNewVersion, {{"TOLV.exe", "new game"},
                                                    {bank, PatchFixture(L"edit.new")},
                                                    {japanese, "new sound"},
                                                    {added, PatternContent(9, 70000)}});
  PublishPatches(oddVersion, {{"TOLV.exe", patch_testing::WholeFilePatch("new game")},
                              {bank, PatchFixture(L"edit.patch")},
                              {japanese, patch_testing::WholeFilePatch("new sound")}});
  ServeGameGate();
  context_.patchOption = GetParam();

  ASSERT_EQ(RunPass(kGamePass), kEnterGameStateId) << CurrentFailure().text << CurrentFailure().detail;
  EXPECT_EQ(GameMismatches(map), std::vector<std::string>());
  const std::vector<std::string> paths = RequestedPaths();
  const std::string patchFolder = "/patchs/" + oddVersion + "/";
  for (const std::string& path : {patchFolder + "patch_list.txt", patchFolder + "TOLV.exe.patch",
                                  patchFolder + bank + ".patch", patchFolder + japanese + ".patch", "/" + added}) {
    EXPECT_TRUE(Requested(paths, path)) << path;
  }
  for (const test_servers::HttpRequest& request : server_.Requests()) EXPECT_FALSE(request.malformed) << request.target;
}

INSTANTIATE_TEST_SUITE_P(PatchOptions, PatchPassTest, ::testing::Values(1, 2));

TEST_F(GamePassTest, NothingToUpdateFetchesNoFileAndKeepsTheGame) {
  const Files files = {{"TOLV.exe", "the game"}, {"Data/a.txt", "a"}};
  InstallGame(kOldVersion, files);
  const std::string map = PublishGame(kOldVersion, files);
  ServeGameGate();

  ASSERT_EQ(RunPass(kGamePass), kEnterGameStateId) << CurrentFailure().text << CurrentFailure().detail;
  EXPECT_EQ(GameMismatches(map), std::vector<std::string>());
  EXPECT_EQ(RequestedPaths(), (std::vector<std::string>{"/get/urls", "/version_map.txt"}));
  EXPECT_EQ(ReadFileBytes(GamePath(L"version_map.txt")), map);
  EXPECT_FALSE(FileExists(GamePath(L"tmp_version_map.txt")));
}

}  // namespace

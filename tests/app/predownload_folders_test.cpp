// Pre-downloaded version folders: pruning, the completeness check and the pending-map test.
#include "app/context/predownload_folders.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "app/context/launcher_context.h"
#include "support/context_fixture.h"

namespace {

// Builds the update\predownload tree before each test. CreateDirectoryW makes one level at a time,
// so the parent has to come first.
class PreDownloadFoldersTest : public WorkingFolderTest {
 protected:
  void SetUp() override {
    WorkingFolderTest::SetUp();
    CreateDirectoryW(PathOf(L"update").c_str(), nullptr);
    CreateDirectoryW(PathOf(L"update\\predownload").c_str(), nullptr);
  }
  // The file inside makes the folder non-empty, so pruning has to delete the contents as well.
  void MakeVersionFolder(const std::wstring& name) {
    ASSERT_TRUE(CreateDirectoryW(PathOf(L"update\\predownload\\" + name).c_str(), nullptr));
    WriteFile(L"update\\predownload\\" + name + L"\\file.bin", "x");
  }

  // Fresh for each test, with no versions and an empty folder list until the test sets them.
  LauncherContext context_;
};

using Strings = std::vector<std::string>;

TEST_F(PreDownloadFoldersTest, PruningDeletesWhatTheGameHasReached) {
  for (const wchar_t* name : {L"7_0_5", L"7_1_0", L"8_0_0", L"7_0_9", L"tmp"}) MakeVersionFolder(name);
  // The list in memory and the folders on disk are separate, so the test fills both and later
  // checks both.
  context_.preDownloadFolders = {"7_0_5", "7_1_0", "8_0_0", "7_0_9", "tmp"};
  context_.localGameVersion.Set("7_0_5");
  // The result counts deleted folders only: 7_0_5 and 7_1_0 make 2. "tmp" is no version, so it
  // drops out of the list uncounted and its folder stays on disk.
  EXPECT_EQ(context_.PrunePreDownloadFolders(), 2);
  EXPECT_EQ(context_.preDownloadFolders, (Strings{"8_0_0", "7_0_9"}));
  EXPECT_FALSE(Exists(L"update\\predownload\\7_0_5"));
  EXPECT_FALSE(Exists(L"update\\predownload\\7_1_0"));
  EXPECT_TRUE(Exists(L"update\\predownload\\8_0_0\\file.bin"));
  EXPECT_TRUE(Exists(L"update\\predownload\\tmp\\file.bin"));
}

TEST_F(PreDownloadFoldersTest, PruningReportsWhatItCannotCompare) {
  EXPECT_EQ(context_.PrunePreDownloadFolders(), 0);  // nothing listed, even without a version
  context_.preDownloadFolders = {"7_0_5"};
  // With a folder listed, -1 means there is no local version to compare with, and -2 means a local
  // version that is not three numbers: "7_0" has two parts and "x_1_2" starts with a letter.
  EXPECT_EQ(context_.PrunePreDownloadFolders(), -1);
  context_.localGameVersion.Set("7_0");
  EXPECT_EQ(context_.PrunePreDownloadFolders(), -2);
  context_.localGameVersion.Set("x_1_2");
  EXPECT_EQ(context_.PrunePreDownloadFolders(), -2);
}

TEST_F(PreDownloadFoldersTest, OnlyPlainFolderNamesAreEverDeleted) {
  // A name that reads as an old version but leads out of the predownload folder.
  EXPECT_EQ(JudgePreDownloadFolder("1_0_0\\..\\..\\..\\save", "7_0_5"), PreDownloadFolderFate::kForget);
  // A forward slash, or a part that is not a number, also makes the name no plain version, so it
  // is neither deleted nor kept.
  EXPECT_EQ(JudgePreDownloadFolder("1_0_0/../x", "7_0_5"), PreDownloadFolderFate::kForget);
  EXPECT_EQ(JudgePreDownloadFolder("1_a_0", "7_0_5"), PreDownloadFolderFate::kForget);
  EXPECT_EQ(JudgePreDownloadFolder("1_0_0", "7_0_5"), PreDownloadFolderFate::kDelete);
  EXPECT_EQ(JudgePreDownloadFolder("7_0_6", "7_0_5"), PreDownloadFolderFate::kKeep);
}

TEST_F(PreDownloadFoldersTest, CompletenessNeedsTheFolderAndAMapOfThatVersion) {
  // The check returns -1 without a pre-download version, 1 while something is missing or does not
  // match, and 0 when complete.
  EXPECT_EQ(context_.VerifyPreDownloadedVersion(), -1);
  context_.preDownloadVersion.Set("8_0_1");
  EXPECT_EQ(context_.VerifyPreDownloadedVersion(), 1);  // not listed
  MakeVersionFolder(L"8_0_1");
  context_.preDownloadFolders = {"8_0_1"};
  EXPECT_EQ(context_.VerifyPreDownloadedVersion(), 1);  // no map
  // In this shape the md5 field of the "version" entry carries the version. It says 8_0_0 while
  // the folder is 8_0_1, so the check still gives 1.
  WriteFile(L"update\\predownload\\8_0_1\\predownload_version_map.txt",
            R"({"version": {"md5": "8_0_0"}, "a.bin": {"md5": "00", "size": 1}})");
  EXPECT_EQ(context_.VerifyPreDownloadedVersion(), 1);
  WriteFile(L"update\\predownload\\8_0_1\\predownload_version_map.txt",
            R"({"version": {"md5": "8_0_1"}, "a.bin": {"md5": "00", "size": 1}})");
  EXPECT_EQ(context_.VerifyPreDownloadedVersion(), 0);
  // The successful check also stores the map it read. The count of 2 is the "version" entry plus
  // a.bin.
  EXPECT_EQ(context_.versionMaps["_local_predownload_version_"].size(), 2u);
  // The map is kept as the hosts sent it: the list shape names its version at the top.
  WriteFile(L"update\\predownload\\8_0_1\\predownload_version_map.txt",
            R"({"version": "8_0_1", "list": {"a.bin": {"md5": "00", "size": 1}}})");
  EXPECT_EQ(context_.VerifyPreDownloadedVersion(), 0);
}

TEST_F(PreDownloadFoldersTest, PendingMapsAreFoundByTheirTemporaryFiles) {
  EXPECT_FALSE(context_.HasPendingPreDownloadMap());
  context_.preDownloadVersion.Set("8_0_1");
  MakeVersionFolder(L"8_0_1");
  // The folder alone is not enough; only the file with the tmp_ prefix makes the map pending, even
  // when it holds an empty object.
  EXPECT_FALSE(context_.HasPendingPreDownloadMap());
  WriteFile(L"update\\predownload\\8_0_1\\tmp_predownload_version_map.txt", "{}");
  EXPECT_TRUE(context_.HasPendingPreDownloadMap());

  LauncherSettings settings;
  // The game's own map is looked for under the game path from the settings, so the path has to be
  // set before the next two checks.
  settings.gamePath = PathOf(L"game");
  context_.settings.Set(settings);
  CreateDirectoryW(PathOf(L"game").c_str(), nullptr);
  EXPECT_FALSE(context_.HasPendingGameVersionMap());
  WriteFile(L"game\\tmp_version_map.txt", "{}");
  EXPECT_TRUE(context_.HasPendingGameVersionMap());
}

}  // namespace

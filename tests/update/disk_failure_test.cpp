// Which failures of a pass are the disk's, and the folder the player is told about.
#include "update/states/disk_failure.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/context/launcher_context.h"
#include "support/test_paths.h"
#include "update/download/file_failure.h"

namespace {

// The format and the search are two halves of one contract: a message has the operation, the path
// in brackets and an error number. The path "a (1).bin" has brackets of its own, so a search that
// stopped at the first closing one would cut it short.
TEST(FileFailureTest, TheDownloadManagersFileFailuresAreFoundInItsMessages) {
  EXPECT_EQ(FileFailureText("open", "C:\\g\\a (1).bin", 5), "open:(C:\\g\\a (1).bin) failed,errno:5");
  const struct {
    const char* message;
    bool found;
    const char* path;
    uint32_t error;
  } cases[] = {
      {"open:(.\\update\\Data\\a.bin) failed,errno:5", true, ".\\update\\Data\\a.bin", 5},
      {"23,206,write:(C:\\g\\a (1).bin) failed,errno:112", true, "C:\\g\\a (1).bin", 112},
      {"28,500,Server Error", false, "", 0},
      {"incomplete:10-20", false, "", 0},
      {"reopen:(x) failed,errno:5", false, "", 0},  // not a field of its own
      {"write:(x) failed,errno:", false, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Both outputs start with values no row expects, so a match that left one unset would fail the
    // comparisons below.
    std::string path = "unchanged";
    uint32_t error = 7;
    ASSERT_EQ(FindFileFailure(c.message, &path, &error), c.found);
    if (!c.found) continue;
    EXPECT_EQ(path, c.path);
    EXPECT_EQ(error, c.error);
  }
}

class DiskFailureTest : public ::testing::Test {
 protected:
  // The settings live in a process-wide instance. Without the copy restored in TearDown, later
  // tests would see this game path.
  void SetUp() override {
    saved_ = LauncherContext::Instance().settings.Get();
    LauncherSettings settings = saved_;
    settings.gamePath = L"Q:\\Games\\Vornak Game";
    LauncherContext::Instance().settings.Set(settings);
    wchar_t current[MAX_PATH];
    // On success the call returns the length without the terminator, which is the count assign
    // needs.
    launcher_folder_.assign(current, GetCurrentDirectoryW(MAX_PATH, current));
  }
  void TearDown() override { LauncherContext::Instance().settings.Set(saved_); }

  LauncherSettings saved_;
  std::wstring launcher_folder_;
};

// The player is told about the folder they know: the game folder, or the launcher's.
TEST_F(DiskFailureTest, TheFolderNamedIsTheGameFolderOrTheLaunchersFolder) {
  EXPECT_EQ(FolderToNameFor(L"Q:\\Games\\Vornak Game\\Data\\a.bin"), L"Q:\\Games\\Vornak Game");
  // The match ignores case, and the answer has the spelling of the settings, not that of the
  // failing path.
  EXPECT_EQ(FolderToNameFor(L"q:\\games\\vornak game\\version_map.txt"), L"Q:\\Games\\Vornak Game");
  EXPECT_EQ(FolderToNameFor(L".\\update\\predownload\\1_2_3\\Data\\a.bin"), launcher_folder_);
  // "Vornak Gameplay" begins with the game folder's whole name, so a bare prefix test would
  // wrongly match it. A path under neither folder gets its own parent folder.
  EXPECT_EQ(FolderToNameFor(L"Q:\\Games\\Vornak Gameplay\\a.bin"), L"Q:\\Games\\Vornak Gameplay");
}

TEST_F(DiskFailureTest, OnlyFailuresOfTheDiskNameAFolder) {
  EXPECT_EQ(DiskFailureFolderOf("23,206,write:(Q:\\Games\\Vornak Game\\a.bin) failed,errno:112"),
            L"Q:\\Games\\Vornak Game");
  EXPECT_EQ(DiskFailureFolderOf("open:(.\\update\\a.bin) failed,errno:5"), launcher_folder_);
  EXPECT_EQ(DiskFailureFolderOf("open:(.\\update\\a.bin) failed,errno:32"), L"");  // held by another program
  EXPECT_EQ(DiskFailureFolderOf("28,500,Server Error"), L"");
  // Same path as in the last check: the error code alone decides whether a folder is named.
  EXPECT_EQ(DiskFailureFolder(L"Q:\\Games\\Vornak Game\\tmp_version_map.txt", ERROR_WRITE_PROTECT),
            L"Q:\\Games\\Vornak Game");
  EXPECT_EQ(DiskFailureFolder(L"Q:\\Games\\Vornak Game\\tmp_version_map.txt", ERROR_FILE_NOT_FOUND), L"");
}

}  // namespace

#include "update/apply/game_apply.h"

#include <gtest/gtest.h>

#include <string>

#include "support/child_process.h"
#include "support/test_paths.h"
#include "update/apply/apply_paths.h"
#include "update/apply_test_support.h"
#include "update/patch_builder.h"

namespace {

using apply_testing::Md5OfBytes;
using apply_testing::PlanLine;
using apply_testing::RunToEnd;
using testing_support::FileExists;
using testing_support::ReadFileBytes;
using patch_testing::WholeFilePatch;
using testing_support::WriteFileBytes;

constexpr char kMap[] = "{\"version\": {\"md5\": \"2_0_0\"}}";

class GameApplyTest : public ::testing::Test {
 protected:
  GameApplyTest() : services_(dir_.Join(L"update\\apply_list.txt")) {
    CreateDirectoryW(game_.c_str(), nullptr);
    CreateDirectoryW(update_.c_str(), nullptr);
    WriteFileBytes(GamePath("tmp_version_map.txt"), kMap);
  }

  std::wstring Wide(const std::string& utf8) {
    std::wstring wide;
    EXPECT_TRUE(Utf8PathToWide(utf8, &wide));
    return wide;
  }
  std::wstring GamePath(const std::string& path) { return JoinPath(game_, Wide(path)); }
  std::wstring UpdatePath(const std::string& path) { return JoinPath(update_, Wide(path)); }

  // The new file arrives whole in the update folder.
  void AddWhole(const std::string& path, const std::string& content) {
    MakeParentFolders(UpdatePath(path));
    WriteFileBytes(UpdatePath(path), content);
    plan_ += PlanLine(path, content, false);
  }
  // The installed file holds oldContent; the update folder holds a patch that builds built, and
  // the map lists listed (normally the same as built).
  void AddPatch(const std::string& path, const std::string& oldContent, const std::string& built,
                const std::string& listed) {
    MakeParentFolders(GamePath(path));
    WriteFileBytes(GamePath(path), oldContent);
    MakeParentFolders(UpdatePath(path));
    WriteFileBytes(UpdatePath(path) + L".patch", WholeFilePatch(built));
    plan_ += PlanLine(path, listed, true);
  }

  GameApplyPlan Plan() {
    WriteFileBytes(dir_.Join(L"plan.txt"), plan_);
    return apply_testing::ReadPlan(dir_.Join(L"plan.txt"), game_, update_);
  }

  int32_t Run(GameApplyPlan plan) {
    GameApply apply(std::move(plan), &services_);
    apply.Begin();
    const int32_t status = RunToEnd(&apply);
    detail_ = apply.errorDetail();
    fetchWhole_ = apply.fetchWhole();
    return status;
  }

  testing_support::TempDir dir_;
  std::wstring game_ = dir_.Join(L"game");
  std::wstring update_ = dir_.Join(L"update");
  apply_testing::TestApplyServices services_;
  std::string plan_;
  std::string detail_;
  std::vector<std::string> fetchWhole_;
};

TEST_F(GameApplyTest, PutsWholeFilesAndPatchesInPlaceAndCommitsTheMap) {
  AddWhole("Data/新しい/ファイル.bin", "whole new file");  // UTF-8 names, as the maps carry them
  AddPatch("TOLV.exe", "old exe", "new exe", "new exe");
  AddWhole("a/b/c.txt", "deep");

  EXPECT_EQ(Run(Plan()), 1);
  EXPECT_EQ(ReadFileBytes(GamePath("Data/新しい/ファイル.bin")), "whole new file");
  EXPECT_EQ(ReadFileBytes(GamePath("TOLV.exe")), "new exe");
  EXPECT_EQ(ReadFileBytes(GamePath("a/b/c.txt")), "deep");
  EXPECT_EQ(ReadFileBytes(GamePath("version_map.txt")), kMap);
  EXPECT_FALSE(FileExists(GamePath("tmp_version_map.txt")));
  EXPECT_FALSE(FileExists(UpdatePath("TOLV.exe.patch")));
  EXPECT_FALSE(FileExists(UpdatePath("apply_list.txt")));
  EXPECT_EQ(services_.progress, (std::vector<int>{33, 66, 100}));
}

// The patch and what it built are deleted, so that the file can be fetched whole; the rest of
// the files still go in, and the map waits for the whole file.
TEST_F(GameApplyTest, PatchedFileWithTheWrongDigestIsLeftToAWholeFetchAndKeepsTheOldFile) {
  AddPatch("TOLV.exe", "old exe", "not what the map lists", "new exe");
  AddWhole("other.bin", "fine");

  EXPECT_EQ(Run(Plan()), 2);
  EXPECT_EQ(fetchWhole_, std::vector<std::string>{"TOLV.exe"});
  EXPECT_EQ(detail_, "");
  EXPECT_FALSE(FileExists(UpdatePath("TOLV.exe.patch")));
  EXPECT_FALSE(FileExists(UpdatePath("TOLV.exe")));
  EXPECT_EQ(ReadFileBytes(GamePath("TOLV.exe")), "old exe");
  EXPECT_FALSE(FileExists(GamePath("version_map.txt")));  // not committed
  EXPECT_TRUE(FileExists(GamePath("tmp_version_map.txt")));
  EXPECT_EQ(ReadFileBytes(GamePath("other.bin")), "fine");  // the rest still went in
  std::string version;
  std::vector<std::string> recorded;
  ASSERT_TRUE(services_.ReadApplyList(&version, &recorded));
  EXPECT_EQ(recorded, std::vector<std::string>{"other.bin"});
}

TEST_F(GameApplyTest, PathsThatLeaveTheGameFolderAreRefused) {
  const char* unsafe[] = {"../outside.txt", "a/../../outside.txt", "C:/outside.txt",
                          "/outside.txt", "save/CON", "nul.txt", "a\\..\\..\\outside.txt"};
  for (const char* path : unsafe) plan_ += PlanLine(path, "x", false);
  WriteFileBytes(dir_.Join(L"outside.txt"), "keep");

  EXPECT_EQ(Run(Plan()), -1);
  for (const char* path : unsafe) {
    EXPECT_NE(detail_.find(std::string(" ") + path + "(10004) "), std::string::npos) << path;
  }
  EXPECT_EQ(ReadFileBytes(dir_.Join(L"outside.txt")), "keep");
  EXPECT_FALSE(FileExists(GamePath("version_map.txt")));
}

TEST_F(GameApplyTest, LockedTargetIsReportedWithItsSystemError) {
  AddWhole("TOLV.exe", "new exe");
  WriteFileBytes(GamePath("TOLV.exe"), "running exe");
  HANDLE running = CreateFileW(GamePath("TOLV.exe").c_str(), GENERIC_READ, 0, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(running, INVALID_HANDLE_VALUE);
  const int32_t status = Run(Plan());
  CloseHandle(running);

  EXPECT_EQ(status, -1);
  EXPECT_TRUE(detail_ == " TOLV.exe(32) " || detail_ == " TOLV.exe(5) ") << detail_;
  EXPECT_EQ(ReadFileBytes(GamePath("TOLV.exe")), "running exe");
  EXPECT_EQ(ReadFileBytes(UpdatePath("TOLV.exe")), "new exe");  // downloaded file kept for a retry
}

// A slice ends once a second has passed, with the apply list recording what is in place so far.
// Each locked file takes at least 300 ms (two waits of 150 ms), so five of them need more than one
// slice however fast the machine is.
TEST_F(GameApplyTest, SliceEndsAfterASecondAndRecordsWhatIsInPlace) {
  AddWhole("0.bin", "zero");
  std::vector<HANDLE> running;
  for (const char* path : {"1.dll", "2.dll", "3.dll", "4.dll", "5.dll"}) {
    AddWhole(path, "new");
    WriteFileBytes(GamePath(path), "in use");
    running.push_back(CreateFileW(GamePath(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_NE(running.back(), INVALID_HANDLE_VALUE);
  }
  GameApply apply(Plan(), &services_);
  apply.Begin();
  const int32_t firstSlice = apply.RunSlice();
  std::string version;
  std::vector<std::string> recorded;
  const bool listed = services_.ReadApplyList(&version, &recorded);
  const int32_t end = RunToEnd(&apply);
  for (HANDLE handle : running) CloseHandle(handle);

  EXPECT_EQ(firstSlice, 0);
  ASSERT_TRUE(listed);
  EXPECT_EQ(version, "2_0_0");
  EXPECT_EQ(recorded, std::vector<std::string>{"0.bin"});
  EXPECT_EQ(end, -1);
  for (const char* path : {"1.dll", "2.dll", "3.dll", "4.dll", "5.dll"}) {
    EXPECT_NE(apply.errorDetail().find(std::string(" ") + path + "("), std::string::npos) << path;
  }
}

TEST_F(GameApplyTest, FailedCopyOfTheCommittedMapIsAFailure) {
  AddWhole("a.bin", "a");
  DeleteFileW(GamePath("tmp_version_map.txt").c_str());

  EXPECT_EQ(Run(Plan()), -1);
  EXPECT_EQ(detail_, " version_map.txt(2) ");
  EXPECT_EQ(ReadFileBytes(GamePath("a.bin")), "a");
  std::string version;
  std::vector<std::string> recorded;
  ASSERT_TRUE(services_.ReadApplyList(&version, &recorded));  // kept for the retry
  EXPECT_EQ(recorded, std::vector<std::string>{"a.bin"});
}

TEST_F(GameApplyTest, ApplyListOfTheSameVersionIsKeptAndOfAnotherVersionEmptied) {
  AddWhole("a.bin", "a");
  for (const char* version : {"2_0_0", "1_9_0"}) {
    services_.WriteApplyList(version, {"earlier.bin"});
    GameApply apply(Plan(), &services_);
    apply.Begin();
    RunToEnd(&apply);
    const std::vector<std::string> expected =
        std::string(version) == "2_0_0" ? std::vector<std::string>{"earlier.bin", "a.bin"}
                                        : std::vector<std::string>{"a.bin"};
    EXPECT_EQ(apply.appliedFiles(), expected) << version;
  }
}

// The list records a.bin, yet the plan lists it again: the check found that the installed file is
// not the new one. Until this apply puts it in place it counts for nothing: its patch fails and
// it must be fetched whole, so it is neither recorded nor taken for placed.
TEST_F(GameApplyTest, ARecordedFileThePlanListsAgainCountsOnlyOnceItIsInPlace) {
  AddPatch("a.bin", "old a", "not what the map lists", "new a");
  AddWhole("b.bin", "b");
  services_.WriteApplyList("2_0_0", {"a.bin"});
  GameApply apply(Plan(), &services_);
  apply.Begin();

  EXPECT_EQ(RunToEnd(&apply), 2);
  EXPECT_EQ(apply.fetchWhole(), std::vector<std::string>{"a.bin"});
  EXPECT_EQ(apply.appliedFiles(), std::vector<std::string>{"b.bin"});
  std::string version;
  std::vector<std::string> recorded;
  ASSERT_TRUE(services_.ReadApplyList(&version, &recorded));
  EXPECT_EQ(recorded, std::vector<std::string>{"b.bin"});
}

TEST_F(GameApplyTest, RenamedFilePatchesItsOnDiskNameAndKeepsBothNames) {
  const std::string listed = "TOLV_Data/Resources/unity_default_resources";
  MakeParentFolders(GamePath(listed));
  WriteFileBytes(GamePath("TOLV_Data/Resources/unity default resources"), "old resources");
  MakeParentFolders(UpdatePath(listed));
  WriteFileBytes(UpdatePath(listed) + L".patch", WholeFilePatch("new resources"));
  plan_ += PlanLine(listed, "new resources", true);
  GameApplyPlan plan = Plan();
  plan.renamed[L"TOLV_Data/Resources/unity_default_resources"] =
      L"TOLV_Data/Resources/unity default resources";

  EXPECT_EQ(Run(plan), 1);
  EXPECT_EQ(ReadFileBytes(GamePath(listed)), "new resources");
  EXPECT_EQ(ReadFileBytes(GamePath("TOLV_Data/Resources/unity default resources")),
            "new resources");
}

// The launcher was stopped after a patch was built in the update folder and before the file was
// moved: the built file is moved as it is. (Patching the old file again would not do: this
// patch builds something else.)
TEST_F(GameApplyTest, AlreadyBuiltFileIsMovedWithoutPatchingAgain) {
  AddPatch("TOLV.exe", "old exe", "not what the map lists", "new exe");
  WriteFileBytes(UpdatePath("TOLV.exe"), "new exe");

  EXPECT_EQ(Run(Plan()), 1) << detail_;
  EXPECT_EQ(ReadFileBytes(GamePath("TOLV.exe")), "new exe");
  EXPECT_FALSE(FileExists(UpdatePath("TOLV.exe.patch")));
}

// The launcher is killed after a patched file was moved into place and before the apply list
// recorded it. The next run must see that the installed file already is the new one instead of
// patching it again (which would fail or corrupt it).
TEST_F(GameApplyTest, ResumesAfterAKillBetweenMoveAndRecord) {
  AddWhole("1.bin", "one");
  AddPatch("2.bin", "two old", "two new", "two new");
  AddWhole("3.bin", "three");
  Plan();

  const std::wstring runner = testing_support::BinaryPath(L"bin\\apply_runner.exe");
  std::wstring command = L"\"" + runner + L"\" \"" + dir_.Join(L"plan.txt") + L"\" \"" + game_ +
                         L"\" \"" + update_ + L"\" \"" + dir_.Join(L"update\\apply_list.txt") +
                         L"\" 2";
  testing_support::ChildProcess child;
  ASSERT_TRUE(child.Start(command));
  ASSERT_TRUE(child.Wait(120000));
  ASSERT_EQ(child.ExitCode(), 77u);  // killed in the middle
  ASSERT_EQ(ReadFileBytes(GamePath("2.bin")), "two new");
  // The killed file is not recorded, but the list says that an apply of this version was under
  // way. (The list is written at the end of each slice of about a second: on a busy machine the
  // first slice may end after 1.bin.)
  std::string version;
  std::vector<std::string> recorded;
  ASSERT_TRUE(services_.ReadApplyList(&version, &recorded));
  EXPECT_EQ(version, "2_0_0");
  EXPECT_TRUE(recorded.empty() || recorded == std::vector<std::string>{"1.bin"}) << recorded.size();
  ASSERT_TRUE(FileExists(UpdatePath("2.bin.patch")));

  EXPECT_EQ(Run(Plan()), 1) << detail_;
  EXPECT_EQ(ReadFileBytes(GamePath("1.bin")), "one");
  EXPECT_EQ(ReadFileBytes(GamePath("2.bin")), "two new");
  EXPECT_EQ(ReadFileBytes(GamePath("3.bin")), "three");
  EXPECT_EQ(ReadFileBytes(GamePath("version_map.txt")), kMap);
}

}  // namespace

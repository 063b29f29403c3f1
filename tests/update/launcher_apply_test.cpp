/*
 * Checks how files downloaded for the launcher's own update are put in place while the launcher
 * may be running. Each test fills an update folder inside a temporary launcher folder, describes
 * the expected files in a plan, and calls ApplyLauncherFiles once. The result sorts the files into
 * those placed, those left waiting, those to fetch whole and those that failed, and the tests
 * compare it with what is on disk in both folders.
 */
#include "update/apply/launcher_apply.h"

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/test_paths.h"
#include "update/apply/apply_paths.h"
#include "update/apply_test_support.h"
#include "update/patch_builder.h"

namespace {

using apply_testing::Md5OfBytes;
using testing_support::FileExists;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// Holds a plan whose update folder lies inside the launcher folder, so the launcher folder has to
// be created first: CreateDirectoryW makes only the last level of a path.
class LauncherApplyTest : public ::testing::Test {
 protected:
  LauncherApplyTest() : services_(dir_.Join(L"unused")) {
    plan_.launcherFolder = dir_.Join(L"launcher");
    plan_.updateFolder = dir_.Join(L"launcher\\update");
    plan_.patching.suffix = ".patch";
    CreateDirectoryW(plan_.launcherFolder.c_str(), nullptr);
    CreateDirectoryW(plan_.updateFolder.c_str(), nullptr);
  }
  std::wstring In(const std::wstring& folder, const std::string& path) {
    std::wstring relative;
    Utf8PathToWide(path, &relative);
    return JoinPath(folder, relative);
  }
  // Lists the digest and size of the very bytes it writes, so a file added this way passes the
  // check unless a test changes the plan afterwards.
  void AddWhole(const std::string& path, const std::string& content) {
    MakeParentFolders(In(plan_.updateFolder, path));
    WriteFileBytes(In(plan_.updateFolder, path), content);
    plan_.files[path] = NewFileInfo{Md5OfBytes(content), static_cast<int64_t>(content.size())};
  }

  // Must stay declared before services_, whose constructor argument comes from dir_: members are
  // initialised in the order of declaration.
  testing_support::TempDir dir_;
  apply_testing::TestApplyServices services_;
  LauncherApplyPlan plan_;
};

TEST_F(LauncherApplyTest, FilesInUseWaitForTheSelfUpdateAndTheRestIsCopied) {
  AddWhole("launcher.exe", "exe");
  AddWhole("cef/libcef.dll", "cef");
  AddWhole("fonts/LomaN.ttf", "font");
  AddWhole("resources.zip", "zip");
  AddWhole("notes.ttf.txt", "ttf followed by more text: an ordinary file");
  AddWhole("sub/cefhelper.dll", "cef not at the start: an ordinary file");

  const LauncherApplyResult result = ApplyLauncherFiles(plan_, &services_);
  EXPECT_EQ(result.failures, "");
  EXPECT_TRUE(result.launcherWaiting);
  EXPECT_TRUE(result.resourcesReplaced);
  EXPECT_EQ(result.browserFiles, std::vector<std::string>{"cef/libcef.dll"});
  EXPECT_EQ(result.fontFiles, std::vector<std::string>{"fonts/LomaN.ttf"});
  // Waiting files stay in the update folder and are only reported, so the launcher folder must not
  // have them yet.
  for (const char* waiting : {"launcher.exe", "cef/libcef.dll", "fonts/LomaN.ttf"}) {
    EXPECT_TRUE(FileExists(In(plan_.updateFolder, waiting))) << waiting;
    EXPECT_FALSE(FileExists(In(plan_.launcherFolder, waiting))) << waiting;
  }
  // Ordinary files are gone from the update folder once they are in place.
  for (const char* copied : {"resources.zip", "notes.ttf.txt", "sub/cefhelper.dll"}) {
    EXPECT_FALSE(FileExists(In(plan_.updateFolder, copied))) << copied;
    EXPECT_TRUE(FileExists(In(plan_.launcherFolder, copied))) << copied;
  }
}

TEST_F(LauncherApplyTest, FailuresAreListedAndTheOtherFilesStillApplied) {
  AddWhole("good.txt", "good");
  AddWhole("tampered.txt", "what arrived");
  // The listed digest now differs from that of the bytes that arrived, which gives code 10003
  // below.
  plan_.files["tampered.txt"].md5 = Md5OfBytes("what the map lists");
  plan_.files["../escape.txt"] = NewFileInfo{Md5OfBytes("x"), 1};
  plan_.files["patched.dll"] = NewFileInfo{Md5OfBytes("new"), 3};
  plan_.patching.patched.insert("patched.dll");  // its patch never arrived: fetched whole instead

  const LauncherApplyResult result = ApplyLauncherFiles(plan_, &services_);
  // The entries are ordered by path, not by when they were added, and each starts with a space.
  // The file without its patch is not a failure; it appears only in fetchWhole.
  EXPECT_EQ(result.failures, " ../escape.txt(10004) tampered.txt(10003)");
  EXPECT_EQ(result.fetchWhole, std::vector<std::string>{"patched.dll"});
  EXPECT_EQ(result.placed, std::vector<std::string>{"good.txt"});
  EXPECT_EQ(ReadFileBytes(In(plan_.launcherFolder, "good.txt")), "good");
  EXPECT_FALSE(FileExists(In(plan_.launcherFolder, "tampered.txt")));
  // From the launcher folder, "../escape.txt" would land directly in the temporary folder.
  EXPECT_FALSE(FileExists(dir_.Join(L"escape.txt")));
}

TEST_F(LauncherApplyTest, FileAlreadyInPlaceIsLeftAlone) {
  AddWhole("resources.zip", "zip");
  // These are the same bytes the plan lists, so the installed file already matches its digest.
  WriteFileBytes(In(plan_.launcherFolder, "resources.zip"), "zip");
  plan_.patching.patched.insert("resources.zip");  // a patch against it would fail: none is applied

  const LauncherApplyResult result = ApplyLauncherFiles(plan_, &services_);
  EXPECT_EQ(result.failures, "");
  // Being in the plan is not enough to set this flag; the file must really have been replaced.
  EXPECT_FALSE(result.resourcesReplaced);
}

}  // namespace

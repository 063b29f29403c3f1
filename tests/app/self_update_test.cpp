#include "app/self_update.h"

#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <string>

#include "app/json_util.h"
#include "support/child_process.h"
#include "support/test_paths.h"

namespace {

using testing_support::ChildProcess;
using testing_support::FileExists;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WaitForCondition;
using testing_support::WriteFileBytes;

DWORD FindChildProcess(DWORD parent) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  DWORD child = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && child == 0; more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ParentProcessID == parent) child = entry.th32ProcessID;
  }
  CloseHandle(snapshot);
  return child;
}

void MakeFolders(const TempDir& root, const wchar_t* relative) {
  std::wstring path = root.path();
  for (const wchar_t* p = relative;; ++p) {
    if (*p == L'\\' || *p == L'\0') CreateDirectoryW(path.c_str(), nullptr);
    if (*p == L'\0') break;
    path += *p;
  }
}

// The old launcher starts the first stage and stays alive well past the four seconds the copy
// used to wait blindly; the copy must wait for it, then replace it, apply the copy list, restart
// the new launcher and delete itself.
TEST(SelfUpdate, ReplacesTheRunningLauncherOnceItHasEndedAndRestartsIt) {
  TempDir folder;
  std::string oldLauncher = ReadFileBytes(testing_support::BinaryPath(L"bin\\self_update_host.exe"));
  ASSERT_FALSE(oldLauncher.empty());
  std::string newLauncher = oldLauncher + "new launcher build";
  ASSERT_TRUE(WriteFileBytes(folder.Join(L"launcher.exe"), oldLauncher));
  MakeFolders(folder, L"update\\cef\\locales");
  ASSERT_TRUE(WriteFileBytes(folder.Join(L"update\\launcher.exe"), newLauncher));
  ASSERT_TRUE(WriteFileBytes(folder.Join(L"update\\cef\\locales\\de.pak"), "engine file"));
  ASSERT_TRUE(WriteFileBytes(folder.Join(L"update\\cef_update.txt"), "[\n\t\"cef/locales/de.pak\"\n]"));

  std::wstring eventName = L"self_update_test_release_" + std::to_wstring(GetCurrentProcessId());
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
  ChildProcess oldProcess;
  ASSERT_TRUE(oldProcess.Start(L"\"" + folder.Join(L"launcher.exe") + L"\" first_stage " + eventName, folder.path()));

  DWORD copyId = 0;
  ASSERT_TRUE(WaitForCondition(folder.path(), [&] { return (copyId = FindChildProcess(oldProcess.id())) != 0; }, 60000));
  HANDLE copy = OpenProcess(SYNCHRONIZE, FALSE, copyId);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(FileExists(folder.Join(L"launcher_temp.exe")));

  // While the old launcher lives, the copy waits and touches nothing.
  EXPECT_EQ(WaitForSingleObject(copy, 5000), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(ReadFileBytes(folder.Join(L"launcher.exe")) == oldLauncher) << "replaced while the old launcher ran";

  SetEvent(release);
  ASSERT_TRUE(oldProcess.Wait(60000));
  EXPECT_EQ(oldProcess.ExitCode(), 0u) << "the first stage started twice or not at all";
  ASSERT_EQ(WaitForSingleObject(copy, 60000), WAIT_OBJECT_0);
  CloseHandle(copy);
  CloseHandle(release);

  EXPECT_TRUE(ReadFileBytes(folder.Join(L"launcher.exe")) == newLauncher) << "not replaced";
  EXPECT_TRUE(FileExists(folder.Join(L"update\\launcher.exe")));
  EXPECT_EQ(ReadFileBytes(folder.Join(L"cef\\locales\\de.pak")), "engine file");
  EXPECT_FALSE(FileExists(folder.Join(L"update\\cef\\locales\\de.pak")));
  EXPECT_FALSE(FileExists(folder.Join(L"update\\cef_update.txt")));
  EXPECT_TRUE(WaitForCondition(
      folder.path(), [&] { return ReadFileBytes(folder.Join(L"restarted.txt")) == std::to_string(newLauncher.size()); },
      60000))
      << "the new launcher was not restarted";
  EXPECT_TRUE(WaitForCondition(folder.path(), [&] { return !FileExists(folder.Join(L"launcher_temp.exe")); }, 60000))
      << "the copy did not delete itself";
}

// At exit with only browser-engine files pending, the copy applies the list and neither replaces
// nor restarts the launcher.
TEST(SelfUpdate, AtExitWithOnlyEngineFilesPendingTheCopyAppliesTheListAlone) {
  TempDir folder;
  std::string launcher = ReadFileBytes(testing_support::BinaryPath(L"bin\\self_update_host.exe"));
  ASSERT_TRUE(WriteFileBytes(folder.Join(L"launcher.exe"), launcher));
  MakeFolders(folder, L"update\\cef");
  ASSERT_TRUE(WriteFileBytes(folder.Join(L"update\\launcher.exe"), launcher + "not to be used"));
  ASSERT_TRUE(WriteFileBytes(folder.Join(L"update\\cef\\a.pak"), "engine"));
  ASSERT_TRUE(WriteFileBytes(folder.Join(L"update\\cef_update.txt"), "[\"cef/a.pak\"]"));

  ChildProcess exiting;
  ASSERT_TRUE(exiting.Start(L"\"" + folder.Join(L"launcher.exe") + L"\" exit_stage", folder.path()));
  ASSERT_TRUE(exiting.Wait(60000));
  EXPECT_TRUE(WaitForCondition(folder.path(), [&] { return ReadFileBytes(folder.Join(L"cef\\a.pak")) == "engine"; }, 60000));
  EXPECT_TRUE(WaitForCondition(folder.path(), [&] { return !FileExists(folder.Join(L"launcher_temp.exe")); }, 60000));
  EXPECT_FALSE(FileExists(folder.Join(L"update\\cef_update.txt")));
  EXPECT_TRUE(ReadFileBytes(folder.Join(L"launcher.exe")) == launcher) << "replaced without a launcher update";
  EXPECT_FALSE(FileExists(folder.Join(L"restarted.txt")));
}

// A copy that fails keeps everything needed to try again: the new executable in the update
// folder and the failed entries of the copy list.
TEST(SelfUpdate, AFailedCopyKeepsTheUpdateAndTheFailedEntries) {
  TempDir folder;
  testing_support::ScopedCurrentFolder current(folder.path());
  ASSERT_TRUE(WriteFileBytes(folder.Join(L"launcher.exe"), "old"));
  MakeFolders(folder, L"update\\cef");
  MakeFolders(folder, L"cef");
  ASSERT_TRUE(WriteFileBytes(folder.Join(L"update\\launcher.exe"), "new"));
  ASSERT_TRUE(WriteFileBytes(folder.Join(L"update\\cef\\free.pak"), "free"));
  ASSERT_TRUE(WriteFileBytes(folder.Join(L"update\\cef\\locked.pak"), "locked"));
  ASSERT_TRUE(WriteFileBytes(folder.Join(L"update\\cef_update.txt"),
                             "[\"cef/free.pak\", \"cef/locked.pak\", \"../outside.pak\", \"cef/gone.pak\"]"));
  ASSERT_TRUE(WriteFileBytes(folder.Join(L"cef\\locked.pak"), "in use"));
  HANDLE lockedTarget = CreateFileW(folder.Join(L"cef\\locked.pak").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE lockedLauncher = CreateFileW(folder.Join(L"launcher.exe").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(lockedTarget, INVALID_HANDLE_VALUE);
  ASSERT_NE(lockedLauncher, INVALID_HANDLE_VALUE);

  EXPECT_FALSE(ApplySelfUpdate(L".\\update\\launcher.exe", L".\\launcher.exe", 0));
  CloseHandle(lockedTarget);
  CloseHandle(lockedLauncher);

  EXPECT_EQ(ReadFileBytes(folder.Join(L"launcher.exe")), "old");
  EXPECT_EQ(ReadFileBytes(folder.Join(L"update\\launcher.exe")), "new");
  EXPECT_EQ(ReadFileBytes(folder.Join(L"cef\\free.pak")), "free");
  EXPECT_FALSE(FileExists(folder.Join(L"update\\cef\\free.pak")));
  EXPECT_EQ(ReadFileBytes(folder.Join(L"cef\\locked.pak")), "in use");
  EXPECT_TRUE(FileExists(folder.Join(L"update\\cef\\locked.pak")));
  EXPECT_FALSE(FileExists(folder.Join(L"..\\outside.pak")));
  std::vector<std::string> pending;
  ASSERT_TRUE(ReadJsonStringList(".\\update\\cef_update.txt", pending));
  EXPECT_EQ(pending, std::vector<std::string>{"cef/locked.pak"});

  // The next application finishes the job and removes the list.
  EXPECT_TRUE(ApplySelfUpdate(L".\\update\\launcher.exe", L".\\launcher.exe", 0));
  EXPECT_EQ(ReadFileBytes(folder.Join(L"launcher.exe")), "new");
  EXPECT_EQ(ReadFileBytes(folder.Join(L"cef\\locked.pak")), "locked");
  EXPECT_FALSE(FileExists(folder.Join(L"update\\cef_update.txt")));
}

TEST(SelfUpdate, TheSecondStageArgumentsAreQuotedEvenWhenEmpty) {
  EXPECT_EQ(SelfUpdateArguments(L"", L"", L""), L"replace \"\" \"\" \"\"");
  EXPECT_EQ(SelfUpdateArguments(L".\\update\\launcher.exe", L".\\launcher.exe", L".\\launcher.exe"),
            L"replace \".\\update\\launcher.exe\" \".\\launcher.exe\" \".\\launcher.exe\"");
}

TEST(SelfUpdate, RunProgramStartsTheExecutableAloneWhenThereAreNoArguments) {
  TempDir folder;
  std::wstring game = folder.Join(L"game.exe");
  ASSERT_TRUE(CopyFileW(testing_support::BinaryPath(L"bin\\stand_in_game.exe").c_str(), game.c_str(), FALSE));
  ASSERT_TRUE(RunProgram(game, L"", folder.path()));
  ASSERT_TRUE(WaitForCondition(folder.path(), [&] { return FileExists(folder.Join(L"window.txt")); }, 60000));
  EXPECT_EQ(ReadFileBytes(folder.Join(L"command_line.txt")), std::string(game.begin(), game.end()));
  HWND window = reinterpret_cast<HWND>(std::stoull(ReadFileBytes(folder.Join(L"window.txt"))));
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(process, 60000), WAIT_OBJECT_0);
  CloseHandle(process);
  EXPECT_FALSE(RunProgram(L"", L"", L""));
}

}  // namespace

#include "app/startup/self_update.h"

#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <thread>

#include "app/json/json_util.h"
#include "support/child_process.h"
#include "support/test_paths.h"

namespace {

using testing_support::ChildProcess;
using testing_support::FileExists;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WaitForCondition;
using testing_support::WriteFileBytes;

// The process `program` started by `parent`. The parent's id alone is not enough: ids are reused,
// and a long-lived process of the prefix (a service, the desktop) whose own parent has ended
// meanwhile can name the same id as its parent.
DWORD FindChildProcess(DWORD parent, const wchar_t* program) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  DWORD child = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && child == 0; more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ParentProcessID == parent && _wcsicmp(entry.szExeFile, program) == 0) child = entry.th32ProcessID;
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
  ASSERT_TRUE(WaitForCondition(
      folder.path(), [&] { return (copyId = FindChildProcess(oldProcess.id(), L"launcher_temp.exe")) != 0; }, 60000));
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

  EXPECT_FALSE(ApplySelfUpdate(L".\\update\\launcher.exe", L".\\launcher.exe", 0, 0));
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
  EXPECT_TRUE(ApplySelfUpdate(L".\\update\\launcher.exe", L".\\launcher.exe", 0, 0));
  EXPECT_EQ(ReadFileBytes(folder.Join(L"launcher.exe")), "new");
  EXPECT_EQ(ReadFileBytes(folder.Join(L"cef\\locked.pak")), "locked");
  EXPECT_FALSE(FileExists(folder.Join(L"update\\cef_update.txt")));
}

TEST(SelfUpdate, TheSecondStageArgumentsAreQuotedEvenWhenEmpty) {
  EXPECT_EQ(SelfUpdateArguments(L"", L"", L""), L"replace \"\" \"\" \"\"");
  EXPECT_EQ(SelfUpdateArguments(L".\\update\\launcher.exe", L".\\launcher.exe", L".\\launcher.exe"),
            L"replace \".\\update\\launcher.exe\" \".\\launcher.exe\" \".\\launcher.exe\"");
}

// Closes the stand-in game whose window handle the file holds, and waits for its end.
void CloseStandInGame(const std::wstring& windowFile) {
  HWND window = reinterpret_cast<HWND>(std::stoull(ReadFileBytes(windowFile)));
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(process, 60000), WAIT_OBJECT_0);
  CloseHandle(process);
}

// The executable is quoted: in a folder whose name has a blank, the program beside the folder
// that the first word names ("...\Vornak.exe" for "...\Vornak Game\game.exe") is never started.
TEST(SelfUpdate, RunProgramQuotesTheExecutableAndAddsNoTrailingBlank) {
  TempDir root;
  MakeFolders(root, L"Vornak Game");
  std::wstring game = root.Join(L"Vornak Game\\game.exe");
  std::wstring decoy = root.Join(L"Vornak.exe");
  std::wstring standIn = testing_support::BinaryPath(L"bin\\stand_in_game.exe");
  ASSERT_TRUE(CopyFileW(standIn.c_str(), game.c_str(), FALSE));
  ASSERT_TRUE(CopyFileW(standIn.c_str(), decoy.c_str(), FALSE));

  ASSERT_TRUE(RunProgram(game, L"", root.path()));
  std::wstring gameFolder = root.Join(L"Vornak Game\\");
  ASSERT_TRUE(WaitForCondition(gameFolder, [&] { return FileExists(gameFolder + L"window.txt"); }, 60000));
  EXPECT_EQ(ReadFileBytes(gameFolder + L"command_line.txt"), "\"" + std::string(game.begin(), game.end()) + "\"");
  EXPECT_FALSE(FileExists(root.Join(L"command_line.txt"))) << "the program beside the folder was started";
  CloseStandInGame(gameFolder + L"window.txt");
  EXPECT_FALSE(RunProgram(L"", L"", L""));
}

TEST(SelfUpdate, OnlyTheFirstStagesOwnReplaceRequestIsAccepted) {
  const std::wstring folder = L"C:\\Games\\Vornak Launcher\\";
  struct Case {
    const wchar_t* running;
    const wchar_t* source;
    const wchar_t* target;
    const wchar_t* program;
    bool accepted;
  } cases[] = {
      {L"launcher_temp.exe", L"", L"", L"", true},
      {L"launcher_temp.exe", L".\\update\\launcher.exe", L".\\launcher.exe", L"", true},
      {L"launcher_temp.exe", L".\\update\\launcher.exe", L".\\launcher.exe", L".\\launcher.exe", true},
      {L"LAUNCHER_TEMP.EXE", L"C:\\games\\vornak launcher\\Update\\Launcher.exe",
       L"C:/Games/Vornak Launcher/launcher.exe", L"", true},
      {L"launcher_temp.exe", L"", L"", L".\\launcher.exe", true},
      // Anything else is refused.
      {L"launcher.exe", L"", L"", L"", false},
      {L"other.exe", L".\\update\\launcher.exe", L".\\launcher.exe", L"", false},
      {L"launcher_temp.exe", L"C:\\Users\\x\\evil.exe", L".\\launcher.exe", L"", false},
      {L"launcher_temp.exe", L".\\update\\launcher.exe", L"C:\\Windows\\System32\\kernel32.dll", L"", false},
      {L"launcher_temp.exe", L".\\update\\launcher.exe", L".\\update\\launcher.exe", L"", false},
      {L"launcher_temp.exe", L".\\update\\launcher.exe", L"", L"", false},
      {L"launcher_temp.exe", L"", L".\\launcher.exe", L"", false},
      {L"launcher_temp.exe", L".\\update\\..\\launcher.exe", L".\\launcher.exe", L"", false},
      {L"launcher_temp.exe", L"..\\update\\launcher.exe", L"..\\launcher.exe", L"", false},
      {L"launcher_temp.exe", L"", L"", L"cmd.exe", false},
      {L"launcher_temp.exe", L"", L"", L"C:\\Windows\\System32\\cmd.exe", false},
      {L"launcher_temp.exe", L"", L"", L".\\launcher_temp.exe", false},
      {L"launcher_temp.exe", L"", L"", L".\\launcher.exe /evil", false},
  };
  for (const Case& c : cases) {
    CommandLineRequest request;
    request.mode = CommandLineMode::kReplace;
    request.source = c.source;
    request.target = c.target;
    request.program = c.program;
    EXPECT_EQ(IsOwnReplaceRequest(folder + c.running, request), c.accepted)
        << std::string(c.running, c.running + wcslen(c.running)) << " | "
        << std::string(c.source, c.source + wcslen(c.source)) << " | "
        << std::string(c.target, c.target + wcslen(c.target)) << " | "
        << std::string(c.program, c.program + wcslen(c.program));
  }
}

// The copy started with paths its first stage would never pass ends at once with the refusal
// code: nothing is copied over, nothing started, and the copy does not delete itself.
TEST(SelfUpdate, AForeignReplaceRequestEndsWithTheRefusalCodeAndTouchesNothing) {
  TempDir folder;
  std::wstring copy = folder.Join(L"launcher_temp.exe");
  ASSERT_TRUE(CopyFileW(testing_support::BinaryPath(L"bin\\self_update_host.exe").c_str(), copy.c_str(), FALSE));
  ASSERT_TRUE(WriteFileBytes(folder.Join(L"victim.dll"), "system file"));
  ASSERT_TRUE(WriteFileBytes(folder.Join(L"payload.dll"), "payload"));

  ChildProcess replace;
  ASSERT_TRUE(replace.Start(L"\"" + copy + L"\" replace \"" + folder.Join(L"payload.dll") + L"\" \"" +
                                folder.Join(L"victim.dll") + L"\" \"\"",
                            folder.path()));
  ASSERT_TRUE(replace.Wait(60000));
  EXPECT_EQ(replace.ExitCode(), static_cast<DWORD>(kReplaceRefusedExitCode));
  EXPECT_EQ(ReadFileBytes(folder.Join(L"victim.dll")), "system file");
  EXPECT_TRUE(FileExists(copy));
}

// A file that stays locked after the old launcher ended (a helper process of the browser engine)
// is tried again until it is free, instead of failing at every exit.
TEST(SelfUpdate, ALockedFileIsTriedAgainUntilItIsFree) {
  TempDir folder;
  testing_support::ScopedCurrentFolder current(folder.path());
  ASSERT_TRUE(WriteFileBytes(folder.Join(L"launcher.exe"), "old"));
  MakeFolders(folder, L"update\\cef");
  ASSERT_TRUE(WriteFileBytes(folder.Join(L"update\\launcher.exe"), "new"));
  ASSERT_TRUE(WriteFileBytes(folder.Join(L"update\\cef\\free.pak"), "free"));
  ASSERT_TRUE(WriteFileBytes(folder.Join(L"update\\cef_update.txt"), "[\"cef/free.pak\"]"));
  HANDLE locked = CreateFileW(folder.Join(L"launcher.exe").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);

  bool applied = false;
  std::thread secondStage(
      [&] { applied = ApplySelfUpdate(L".\\update\\launcher.exe", L".\\launcher.exe", 0, 120000); });
  // The engine file goes after the first try at the executable: that try has failed by then.
  bool firstTryDone = WaitForCondition(folder.Join(L"update\\cef\\"),
                                       [&] { return !FileExists(folder.Join(L"update\\cef\\free.pak")); }, 60000);
  CloseHandle(locked);
  secondStage.join();
  EXPECT_TRUE(firstTryDone);
  EXPECT_TRUE(applied);
  EXPECT_EQ(ReadFileBytes(folder.Join(L"launcher.exe")), "new");
  EXPECT_EQ(ReadFileBytes(folder.Join(L"cef\\free.pak")), "free");
}

}  // namespace

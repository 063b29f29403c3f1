// The launcher as a process: started in a folder of its own, run, and closed.
#include "app/startup/program_entry.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include <tlhelp32.h>

#include "support/child_process.h"
#include "support/process_windows.h"
#include "support/test_paths.h"

namespace {

using testing_support::TempDir;

// The launcher's first pass asks the update services: in the tests they are a closed port on
// loopback, so the pass fails at once and nothing is asked of any other host.
void PointServicesAtLoopback(const TempDir& folder) {
  const std::string closed = "http://127.0.0.1:9/";
  ASSERT_TRUE(CreateDirectoryW(folder.Join(L"save").c_str(), nullptr));
  ASSERT_TRUE(testing_support::WriteFileBytes(
      folder.Join(L"save\\setting.json"),
      "{\"GateURLs\": [\"" + closed + "\"], \"DlcURLs\": [\"" + closed + "\"], \"TrackURL\": \"" + closed +
          "track\", \"AttributionURL\": \"" + closed + "adjust\", \"IpEchoURL\": \"" + closed + "ip\"}"));
}

// launcher.exe in `folder` with a `cef` folder holding the given files of the build's engine.
bool PrepareLauncherFolder(const TempDir& folder, std::initializer_list<const wchar_t*> engineFiles) {
  if (!CopyFileW(testing_support::BinaryPath(L"bin\\launcher.exe").c_str(), folder.Join(L"launcher.exe").c_str(), FALSE) ||
      !CreateDirectoryW(folder.Join(L"cef").c_str(), nullptr)) {
    return false;
  }
  for (const wchar_t* file : engineFiles) {
    if (!CopyFileW(testing_support::BinaryPath(std::wstring(L"cef\\") + file).c_str(),
                   folder.Join(std::wstring(L"cef\\") + file).c_str(), FALSE)) {
      return false;
    }
  }
  PointServicesAtLoopback(folder);
  return !testing::Test::HasFatalFailure();
}

// Starts launcher.exe from `folder`, waits until its main thread takes messages, asks it to end
// and returns its exit code (STILL_ACTIVE when it did not end).
DWORD RunAndCloseLauncher(const TempDir& folder) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  std::wstring line = L"\"" + folder.Join(L"launcher.exe") + L"\"";
  if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) return 0xDEAD;
  EXPECT_EQ(WaitForInputIdle(info.hProcess, 60000), 0u);
  PostThreadMessageW(info.dwThreadId, WM_QUIT, 0, 0);
  DWORD waited = WaitForSingleObject(info.hProcess, 60000);
  DWORD exitCode = STILL_ACTIVE;
  GetExitCodeProcess(info.hProcess, &exitCode);
  if (waited != WAIT_OBJECT_0) TerminateProcess(info.hProcess, 1);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return exitCode;
}

// An engine folder without the engine library: the launcher starts as without the folder.
TEST(ProgramEntry, TheLauncherRunsWithAnEngineFolderButNoEngine) {
  TempDir folder;
  ASSERT_TRUE(PrepareLauncherFolder(folder, {}));
  EXPECT_EQ(RunAndCloseLauncher(folder), 0u);
  // The launcher loaded itself (a first run writes its settings) ...
  EXPECT_TRUE(testing_support::FileExists(folder.Join(L"save\\EnvConfig.json")));
  EXPECT_FALSE(testing_support::FileExists(folder.Join(L"cef_temp\\cef.log")));
  // ... but made nothing of the engine's.
  DWORD attributes = GetFileAttributesW(folder.Join(L"cef_temp").c_str());
  EXPECT_EQ(attributes, INVALID_FILE_ATTRIBUTES) << "the engine's data folder was made without an engine";
  // Nothing was pending: no self-update copy was made at exit.
  EXPECT_FALSE(testing_support::FileExists(folder.Join(L"launcher_temp.exe")));
}

// Processes whose program lies in `folder`, other than this one.
int ProcessesRunningFrom(const std::wstring& folder) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  int count = 0;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
    if (!process) continue;
    wchar_t image[MAX_PATH * 2] = {};
    DWORD length = MAX_PATH * 2;
    if (QueryFullProcessImageNameW(process, 0, image, &length) &&
        _wcsnicmp(image, folder.c_str(), folder.size()) == 0) {
      ++count;
    }
    CloseHandle(process);
  }
  CloseHandle(snapshot);
  return count;
}

// With the engine beside it, the launcher starts it (its data folder, cache and log appear) and,
// closed through its main window, ends with 0 and leaves no engine process behind.
TEST(ProgramEntry, TheLauncherStartsTheEngineAndEndsWithItsWindow) {
  TempDir folder;
  ASSERT_TRUE(PrepareLauncherFolder(folder, {L"qor_libcef.dll", L"cef_helper.exe", L"dummy_cmd.exe"}));
  testing_support::ChildProcess launcher;
  ASSERT_TRUE(launcher.Start(L"\"" + folder.Join(L"launcher.exe") + L"\"", folder.path()));
  HWND window = nullptr;
  ASSERT_TRUE(testing_support::WaitForCondition(folder.path(), [&] {
    window = testing_support::FindProcessWindow(launcher.id(), [](HWND candidate) {
      return GetPropW(candidate, L"_ZUL_LAUNCHER_JAPAN") == candidate;
    });
    return window != nullptr;
  }, 60000));
  EXPECT_TRUE(testing_support::FileExists(folder.Join(L"cef_temp\\cef.log")));
  DWORD attributes = GetFileAttributesW(folder.Join(L"cef_temp\\CefLocalStorage").c_str());
  EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(launcher.WaitWhilePumping(60000));
  EXPECT_EQ(launcher.ExitCode(), 0u);
  EXPECT_EQ(ProcessesRunningFrom(folder.Join(L"cef")), 0);
  EXPECT_NE(testing_support::ReadFileBytes(folder.Join(L"cef_temp\\cef.log")).find("shutdown done"), std::string::npos);
}

}  // namespace

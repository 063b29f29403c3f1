// The launcher as a process: started in a folder of its own, run, and closed.
#include "app/startup/program_entry.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/child_process.h"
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
  ASSERT_TRUE(CopyFileW(testing_support::BinaryPath(L"bin\\launcher.exe").c_str(), folder.Join(L"launcher.exe").c_str(),
                        FALSE));
  ASSERT_TRUE(CreateDirectoryW(folder.Join(L"cef").c_str(), nullptr));
  PointServicesAtLoopback(folder);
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

}  // namespace

// Plays the launcher in the self-update tests; copied into a folder as launcher.exe.
//  first_stage <event>: starts the first stage as the launcher-update notice does (restarting
//      .\launcher.exe at the end), then stays alive until the named event is set;
//  exit_stage: the exit path with only browser-engine files pending (no launcher update);
//  replace ...: the launcher's own second stage;
//  no arguments (the restarted launcher): writes restarted.txt with its own file size.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "app/startup/program_entry.h"
#include "app/startup/self_update.h"
#include "runtime/module_path.h"

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  SetCurrentDirectoryW(nbase::ModuleFolder().c_str());
  if (argc == 3 && lstrcmpW(argv[1], L"first_stage") == 0) {
    HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, argv[2]);
    bool started = LaunchSelfUpdater(L".\\launcher.exe", true);
    // A second request in the same process (the exit path) must not start another copy.
    bool startedAgain = LaunchSelfUpdater(L"", false);
    if (release != nullptr) WaitForSingleObject(release, 120000);
    return started && !startedAgain ? 0 : 2;
  }
  if (argc == 2 && lstrcmpW(argv[1], L"exit_stage") == 0) {
    StartSelfUpdateAtExit(false, true, false);
    return 0;
  }
  if (argc == 1) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExW(nbase::ModuleFileName(nullptr).c_str(), GetFileExInfoStandard, &data);
    std::string size = std::to_string(data.nFileSizeLow);
    HANDLE file = CreateFileW(L"restarted.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, size.data(), static_cast<DWORD>(size.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
  }
  return RunProgramEntry(GetCommandLineW());
}

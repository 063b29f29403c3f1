#pragma once

// launcher.exe in a folder of its own against the loopback update service, as a player runs it:
// started, asked for a game pass as the game button asks, and closed.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "servers/update_service_server.h"
#include "support/child_process.h"
#include "support/test_paths.h"

namespace pass_testing {

// An entry of a version map.
struct FileEntry {
  std::string path;
  std::string md5;
  int64_t size;
};

std::string VersionMapText(const std::string& version, const std::vector<FileEntry>& files);
FileEntry EntryOf(const std::string& path, const std::string& bytes);

// The launcher's top-level window of the class (its main window by default), once its UI thread is
// idle.
HWND LauncherWindow(const testing_support::ChildProcess& launcher, const wchar_t* className = L"Launcher");

// Whether the window, as the screen shows it, has both of the message box's buttons painted in its
// lower third: some of the blue yes button and of the gray no button.
bool ShowsBothButtons(HWND box);

// The launcher's folder and its update service, for a test fixture to hold beside its own base.
class LauncherRun {
 public:
  // What the launcher is given for each thing it is waited on for.
  static constexpr DWORD kRunTimeoutMs = 180000;

 protected:
  // The service's first host is the gate; the other services are on a closed port.
  LauncherRun();

  std::wstring Path(const std::wstring& relative) const { return folder_.Join(relative); }
  // On failure, the system's error code for the start.
  ::testing::AssertionResult Start(testing_support::ChildProcess& launcher);

  // Closes the launcher as the player would and expects an orderly end.
  void CloseAndExpectAnOrderlyEnd(testing_support::ChildProcess& launcher);
  // At exit the launcher waits for its worker a bounded time (MainThread::kWorkerStopTimeoutMs)
  // and ends with kExitWithWorkerRunning when the worker did not end within it. That bound is
  // wall-clock time: on a loaded machine a worker that stops at once can still miss it, so both
  // exit codes are an orderly end here; any other code (a crash) and a launcher that never ends
  // fail. How promptly the worker gives up its work is checked by what it leaves behind and by
  // the patcher's and the requests' own tests, not by the clock.
  void ExpectAnOrderlyEnd(testing_support::ChildProcess& launcher);

  // The player's game folder (new, empty) and a launcher map the service publishes unchanged: only
  // the game has work. The gate names the download hosts given (the first host when none are).
  // Returns the game folder.
  std::wstring InstallIntoANewGameFolder(std::vector<std::string> downloadHosts = {});
  // The same for a game folder as given (not made here) and the UI language of that index.
  void PlayFrom(const std::wstring& game, int languageType, std::vector<std::string> downloadHosts = {});

  // The main window once the start-up work is done; null when the launcher ended first.
  HWND WaitForMainWindow(const testing_support::ChildProcess& launcher);

  // The player's request for a game pass, asked again while it is refused (the launcher's own
  // pass still runs) until the service's log shows what is awaited.
  bool AskForTheGamePassUntil(HWND window,
                              const std::function<bool(const std::vector<test_servers::HttpRequest>&)>& seen);
  // Starts the launcher and asks for the game pass as above; the main window, or null when the
  // launcher did not start, show it, or come to what is awaited.
  HWND StartTheGamePass(testing_support::ChildProcess& launcher,
                        const std::function<bool(const std::vector<test_servers::HttpRequest>&)>& seen);

  testing_support::TempDir folder_;
  test_servers::UpdateServiceServer server_{2};
  FileEntry launcherEntry_;
};

class LauncherProcessTest : public ::testing::Test, public LauncherRun {};

}  // namespace pass_testing

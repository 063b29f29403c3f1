/*
 * Runs a copied launcher.exe in a temporary folder against a loopback update service and drives it
 * from outside through its windows and exit code. The constructor lays out the folder, settings
 * and a first gate reply; InstallIntoANewGameFolder or PlayFrom then replaces that reply and
 * writes the launcher maps. StartTheGamePass starts the process, waits for the main window and
 * posts the game request until the service's log shows what the caller awaits. The window and
 * folder helpers report failure by null, false or a failed expectation.
 */
#include "update/passes/launcher_process_fixture.h"

#include <cstdlib>
#include <utility>

#include "app/digest/md5.h"
#include "app/json/json_util.h"
#include "app/startup/launcher_process.h"
#include "support/ascii_text.h"
#include "support/golden_image.h"
#include "support/process_windows.h"

namespace pass_testing {

namespace {

using testing_support::ChildProcess;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// Loopback keeps these requests on the machine. The trailing slash lets callers append a bare path
// such as "track".
const char kClosedPort[] = "http://127.0.0.1:9/";
const UINT kMsgShowMain = 2026;  // wParam 1: the player asks for a game pass
const DWORD kRequestPeriodMs = 500;

}  // namespace

// Entries are keyed by path, so a path given twice keeps only its last md5 and size. An empty list
// still yields an object rather than null.
std::string VersionMapText(const std::string& version, const std::vector<FileEntry>& files) {
  Json::Value root;
  root["version"] = version;
  root["list"] = Json::Value(Json::objectValue);
  for (const FileEntry& file : files) {
    root["list"][file.path]["md5"] = file.md5;
    root["list"][file.path]["size"] = static_cast<Json::Int64>(file.size);
  }
  return FormatJsonText(root);
}

FileEntry EntryOf(const std::string& path, const std::string& bytes) {
  return {path, Md5OfMemory(bytes.data(), bytes.size()), static_cast<int64_t>(bytes.size())};
}

// Any nonzero result, a timeout or a process that has already ended, gives null. One call can
// block for the whole kRunTimeoutMs.
HWND LauncherWindow(const ChildProcess& launcher, const wchar_t* className) {
  if (WaitForInputIdle(launcher.handle(), LauncherRun::kRunTimeoutMs) != 0) return nullptr;
  return testing_support::FindProcessWindow(
      launcher.id(), [className](HWND window) { return testing_support::IsOfClass(window, className); });
}

bool ShowsBothButtons(HWND box) {
  RECT frame = {};
  if (!GetWindowRect(box, &frame)) return false;
  // Keeps the lower third: a frame from 100 to 400 starts at 300 afterwards.
  frame.top += (frame.bottom - frame.top) * 2 / 3;
  const testing_support::PixelImage image = testing_support::ScreenPixels(frame);
  int blue = 0, gray = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint32_t pixel = image.At(x, y);
      const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
      // No pixel counts for both colours: a blue one has b at least 81 above r, while a gray one
      // needs them less than 30 apart.
      if (b > 200 && r < 120) ++blue;
      if (r > 80 && r < 140 && std::abs(r - b) < 30 && std::abs(r - g) < 30) ++gray;
    }
  }
  return blue > 500 && gray > 500;
}

LauncherRun::LauncherRun() {
  EXPECT_TRUE(CopyFileW(testing_support::BinaryPath(L"bin\\launcher.exe").c_str(), Path(L"launcher.exe").c_str(),
                        FALSE));
  // The settings are written into this folder, so it has to exist first.
  EXPECT_TRUE(CreateDirectoryW(Path(L"save").c_str(), nullptr));
  Json::Value settings;
  settings["GateURLs"].append(server_.HostUrl(0));
  settings["TrackURL"] = std::string(kClosedPort) + "track";
  settings["AttributionURL"] = std::string(kClosedPort) + "adjust";
  settings["IpEchoURL"] = std::string(kClosedPort) + "ip";
  EXPECT_TRUE(WriteFileBytes(Path(L"save\\setting.json"), FormatJsonText(settings)));
  // The launcher gate: streamed patches, the service as the one download host.
  Json::Value others;
  others["PatchOption"] = 2;
  others["DlcAddr"].append(server_.HostUrl(0));
  Json::Value gate;
  gate["Others"] = FormatJsonText(others);
  server_.AddFile("/get/urls", FormatJsonText(gate));
  // The entry is taken from the copy that will run, so a map built from it matches the file on
  // disk.
  const std::string launcher = ReadFileBytes(Path(L"launcher.exe"));
  launcherEntry_ = EntryOf("launcher.exe", launcher);
}

::testing::AssertionResult LauncherRun::Start(ChildProcess& launcher) {
  // The quotes keep a folder path with spaces in one piece on the command line.
  if (launcher.Start(L"\"" + Path(L"launcher.exe") + L"\"", folder_.path())) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "launcher.exe did not start: error " << launcher.start_error();
}

void LauncherRun::CloseAndExpectAnOrderlyEnd(ChildProcess& launcher) {
  HWND window = WaitForMainWindow(launcher);
  ASSERT_NE(window, nullptr) << "the launcher ended before its main window showed (exit code 0x" << std::hex
                             << launcher.ExitCode() << ")";
  ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
  ASSERT_NO_FATAL_FAILURE(ExpectAnOrderlyEnd(launcher));
}

void LauncherRun::ExpectAnOrderlyEnd(ChildProcess& launcher) {
  ASSERT_TRUE(launcher.Wait(kRunTimeoutMs)) << "still running " << kRunTimeoutMs << " ms after the close";
  const DWORD code = launcher.ExitCode();
  EXPECT_TRUE(code == 0 || code == kExitWithWorkerRunning)
      << "the launcher ended with exit code 0x" << std::hex << code;
}

std::wstring LauncherRun::InstallIntoANewGameFolder(std::vector<std::string> downloadHosts) {
  const std::wstring game = Path(L"game");
  EXPECT_TRUE(CreateDirectoryW(game.c_str(), nullptr));
  PlayFrom(game, 0, std::move(downloadHosts));
  return game;
}

void LauncherRun::PlayFrom(const std::wstring& game, int languageType, std::vector<std::string> downloadHosts) {
  if (downloadHosts.empty()) downloadHosts.push_back(server_.HostUrl(0));
  Json::Value env;
  env["languageType"] = languageType;
  env["gamePath"] = testing_support::Narrow(game);
  env["closeToHide"] = false;
  EXPECT_TRUE(WriteFileBytes(Path(L"save\\EnvConfig.json"), FormatJsonText(env)));
  const std::string launcherMap = VersionMapText("1.0.0", {launcherEntry_});
  EXPECT_TRUE(WriteFileBytes(Path(L"launcher_version_map.txt"), launcherMap));
  server_.AddFile("/launcher_version_map.txt", launcherMap);
  Json::Value others;
  // Two host lists go out: this inner one stays on the first host, while the outer one carries the
  // hosts given. With only the second host passed in, the outer list names just that one.
  others["DlcAddr"].append(server_.HostUrl(0));
  Json::Value gate;
  for (const std::string& host : downloadHosts) gate["DlcAddr"].append(host);
  gate["Others"] = FormatJsonText(others);
  server_.AddFile("/get/urls", FormatJsonText(gate));
}

HWND LauncherRun::WaitForMainWindow(const ChildProcess& launcher) {
  HWND window = nullptr;
  // Only the nominal periods are counted, giving at most 180000 / 500 = 360 tries; time spent
  // inside LauncherWindow comes on top.
  for (DWORD waited = 0; !window && waited < kRunTimeoutMs; waited += kRequestPeriodMs) {
    window = LauncherWindow(launcher);
    // Waiting on the process handle serves as the pause between tries and ends the loop at once
    // when the launcher exits.
    if (!window && WaitForSingleObject(launcher.handle(), kRequestPeriodMs) == WAIT_OBJECT_0) break;
  }
  return window;
}

bool LauncherRun::AskForTheGamePassUntil(
    HWND window, const std::function<bool(const std::vector<test_servers::HttpRequest>&)>& seen) {
  for (DWORD waited = 0; waited < kRunTimeoutMs; waited += kRequestPeriodMs) {
    // Posting fails once the window is gone, which ends the wait early instead of using up the
    // remaining tries.
    if (!PostMessageW(window, kMsgShowMain, 1, 0)) return false;
    if (server_.WaitUntil(seen, kRequestPeriodMs)) return true;
  }
  return false;
}

HWND LauncherRun::StartTheGamePass(
    ChildProcess& launcher, const std::function<bool(const std::vector<test_servers::HttpRequest>&)>& seen) {
  if (!Start(launcher)) return nullptr;
  HWND window = WaitForMainWindow(launcher);
  // Null here does not stop the process: a launcher that started is still held by the caller's
  // ChildProcess.
  return window && AskForTheGamePassUntil(window, seen) ? window : nullptr;
}

}  // namespace pass_testing

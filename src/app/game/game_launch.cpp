/*
 * Starts the game and talks to its windows. A launch turns the game folder into an executable
 * path, builds the arguments from the digest, the local version and the command-line overrides,
 * and passes both to RunProgram. Whether a game runs is read from a named mutex, not from its
 * windows. The window functions work on a list the caller owns: it is filled by a search when
 * empty, and a lookup by window class serves when that search finds nothing.
 */
#include "app/game/game_launch.h"

#include <algorithm>

#include "app/system/command_line.h"
#include "app/files/file_util.h"
#include "app/files/scoped_file_handle.h"
#include "app/startup/self_update.h"
#include "app/versions/version_text.h"
#include "app/system/window_marks.h"
#include "ui/core/text_util.h"

const wchar_t kGameExecutableName[] = L"TOLV.exe";
const wchar_t kGameInstanceMutexName[] = L"_Tolv_Instance_";
const wchar_t kGameFallbackWindowClass[] = L"UnityWndClass";

namespace {

// Games from this version on understand the platform and slot arguments.
constexpr int kFirstVersionWithPlatformPart = 10077;

// An empty folder becomes "\", the root of the current drive, and "C:/Games" becomes "C:\Games\".
std::wstring FolderWithSeparator(std::wstring folder) {
  std::replace(folder.begin(), folder.end(), L'/', L'\\');
  if (folder.empty() || folder.back() != L'\\') folder += L'\\';
  return folder;
}

bool CanOpenForReading(const std::wstring& path) {
  // Sharing for writing lets this succeed on a file another program is still writing, such as a
  // log. A directory fails, as CreateFileW opens one only with backup semantics.
  ScopedFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.valid();
}

// An empty version counts as new enough, while one that cannot be parsed does not. Otherwise the
// first part decides: 10076 gives false, 10077 true.
bool HasPlatformPart(const std::string& localGameVersion) {
  if (localGameVersion.empty()) return true;
  int first = 0, third = 0, second = 0;
  if (!ParseVersionParts(localGameVersion, first, third, second)) return false;
  return first >= kFirstVersionWithPlatformPart;
}

void SendWithTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  // A hung window ends the wait early. The outcome is dropped, so callers cannot tell whether the
  // message was handled.
  SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL | SMTO_ABORTIFHUNG,
                      kGameMessageTimeoutMilliseconds, &result);
}

std::wstring GameExecutablePath(const std::wstring& gameFolder) {
  return FolderWithSeparator(gameFolder) + kGameExecutableName;
}

// The game's arguments: what follows its quoted executable on the command line.
std::wstring BuildGameArguments(const std::string& digest, const std::string& localGameVersion,
                               const CommandLineOverrides& overrides) {
  std::wstring wideDigest;
  ui::TextUtil::Utf8ToWide(digest, wideDigest);
  // The word "empty" holds the place of a missing digest, so the arguments after it keep their
  // positions.
  std::wstring arguments = digest.empty() ? L"empty" : wideDigest;
  if (HasPlatformPart(localGameVersion)) {
    arguments += L" ";
    arguments += overrides.platformWordSet ? overrides.platformWord : L"win";
    // The 0 is the slot, fixed because StartGame accepts no other.
    arguments += L" 0|" + std::to_wstring(kGameInstanceLimit);
  }
  return arguments;
}

HWND FirstLiveWindow(const GameWindowList& windows) {
  for (HWND window : windows) {
    if (IsWindow(window)) return window;
  }
  return nullptr;
}

}  // namespace

bool IsGameRunning() {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, kGameInstanceMutexName);
  // The error has to be read before CloseHandle, which may change it. Closing the handle at once
  // matters too: held open, it would keep the mutex alive and make a later call report a running
  // game.
  bool existed = mutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
  if (mutex != nullptr) CloseHandle(mutex);
  return existed;
}

int CollectFreeGameSlots(std::list<int>& freeSlots) {
  if (!IsGameRunning()) freeSlots.push_back(0);
  // Entries already in the list are counted as free as well, so the result is right only for a
  // list passed in empty.
  return kGameInstanceLimit - static_cast<int>(freeSlots.size());
}

bool HasGameExecutableIn(const std::wstring& folder) { return CanOpenForReading(GameExecutablePath(folder)); }

std::wstring BuildGameCommandLine(const std::wstring& gameFolder, const std::string& digest,
                                  const std::string& localGameVersion, const CommandLineOverrides& overrides) {
  return QuotedPath(GameExecutablePath(gameFolder)) + L" " + BuildGameArguments(digest, localGameVersion, overrides);
}

bool StartGame(const std::wstring& gameFolder, const std::string& digest, const std::string& localGameVersion,
               bool deleteLogTxt, int slot) {
  if (slot != 0) return false;
  if (deleteLogTxt) {
    std::wstring log = FolderWithSeparator(gameFolder) + L"save\\log.txt";
    // A log that cannot be deleted does not stop the launch.
    if (CanOpenForReading(log)) DeleteFileW(log.c_str());
  }
  return RunProgram(GameExecutablePath(gameFolder),
                    BuildGameArguments(digest, localGameVersion, GetCommandLineOverrides()), gameFolder);
}

void FindGameWindows(GameWindowList& windows) { windows = FindMarkedWindows(kGameWindowProperty); }

void RegisterGameWindow(GameWindowList& windows, HWND window) {
  // Closed windows are dropped before the new one is looked up, so the list holds live windows
  // without duplicates.
  windows.erase(std::remove_if(windows.begin(), windows.end(), [](HWND listed) { return !IsWindow(listed); }),
                windows.end());
  if (IsWindow(window) && std::find(windows.begin(), windows.end(), window) == windows.end()) {
    windows.push_back(window);
  }
}

void SendToGameWindows(GameWindowList& windows, UINT message, WPARAM wParam, LPARAM lParam) {
  // The windows found stay in the caller's list, so later calls skip the search.
  if (windows.empty()) FindGameWindows(windows);
  if (windows.empty()) {
    if (HWND fallback = FindWindowW(kGameFallbackWindowClass, nullptr)) SendWithTimeout(fallback, message, wParam, lParam);
    return;
  }
  // Windows are served one after another, so the call can last up to the timeout for each of them.
  for (HWND window : windows) {
    if (IsWindow(window)) SendWithTimeout(window, message, wParam, lParam);
  }
}

bool ActivateGameWindow(GameWindowList& windows) {
  if (windows.empty()) FindGameWindows(windows);
  HWND window = windows.empty() ? FindWindowW(kGameFallbackWindowClass, nullptr) : FirstLiveWindow(windows);
  if (window == nullptr) return false;
  DWORD target = GetWindowThreadProcessId(window, nullptr);
  DWORD self = GetCurrentThreadId();
  // Windows may refuse SetForegroundWindow to a thread without the foreground; sharing the input
  // state of the window's thread helps it through. A thread cannot be attached to itself, hence
  // the comparison, and only a successful attachment is undone below.
  bool attached = target != self && AttachThreadInput(self, target, TRUE);
  ShowWindow(window, SW_SHOWNORMAL);
  SetForegroundWindow(window);
  if (attached) AttachThreadInput(self, target, FALSE);
  // True means a window was found, not that it reached the foreground.
  return true;
}

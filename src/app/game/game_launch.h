#pragma once

#include <windows.h>

#include <list>
#include <string>
#include <vector>

struct CommandLineOverrides;

// The game client is a separate program: the launcher knows its executable name, its command
// line, its instance mutex, the window property of its windows and the protocol messages.

extern const wchar_t kGameExecutableName[];      // "TOLV.exe"
extern const wchar_t kGameInstanceMutexName[];   // "_Tolv_Instance_"
extern const wchar_t kGameFallbackWindowClass[]; // "UnityWndClass"
constexpr int kGameInstanceLimit = 1;

// Game protocol: the game sends 2525 (register, lParam its window), 2526 (phase?), 2528
// (sizes?), 2530 (speed?) and 2532 (echo); the launcher answers 2527, 2529, 2531 and 2532.
enum GameMessage : UINT {
  MSG_GAME_REGISTER = 2525,
  MSG_GAME_ASK_PHASE = 2526,
  MSG_PREDOWNLOAD_PHASE = 2527,
  MSG_GAME_ASK_SIZES = 2528,
  MSG_PREDOWNLOAD_SIZES = 2529,
  MSG_GAME_ASK_SPEED = 2530,
  MSG_PREDOWNLOAD_SPEED = 2531,
  MSG_GAME_ECHO = 2532,
};

// How long one answer may keep the worker thread waiting on a game window that does not respond.
constexpr UINT kGameMessageTimeoutMilliseconds = 1000;

// Whether a game instance runs (its mutex exists). Leaves no mutex behind.
bool IsGameRunning();
// Appends the free game slots (slot 0 when the game does not run) and returns the limit minus
// the list's length.
int CollectFreeGameSlots(std::list<int>& freeSlots);

// Whether TOLV.exe in the folder can be opened for reading.
bool HasGameExecutableIn(const std::wstring& folder);

// The game's command line: the quoted executable path (a folder with a blank must not split it),
// the digest ("empty" when there is none), then " <platform> 0|1" unless the local game version
// is three pieces whose first is below 10077 (or is not three pieces at all). The platform is
// "win" unless the command line gave one.
std::wstring BuildGameCommandLine(const std::wstring& gameFolder, const std::string& digest,
                                  const std::string& localGameVersion, const CommandLineOverrides& overrides);

// Starts the game in slot `slot` (only slot 0 exists) with its folder as the current folder,
// after deleting save\log.txt when asked. True when the process started.
bool StartGame(const std::wstring& gameFolder, const std::string& digest, const std::string& localGameVersion,
               bool deleteLogTxt, int slot);

// The registered game windows (the launcher context's list).
using GameWindowList = std::vector<HWND>;

// Rebuilds the list from the top-level windows marked with the game's property.
void FindGameWindows(GameWindowList& windows);
// Registration (2525): drops handles that are no longer windows, then appends the window when it
// is one and not listed yet.
void RegisterGameWindow(GameWindowList& windows, HWND window);
// Sends a message to the game: searches when the list is empty; with still nothing listed, to the
// first "UnityWndClass" window; otherwise to every listed live window in order (dead ones are
// skipped but kept). Each send gives up after kGameMessageTimeoutMilliseconds or at once when the
// window is hung, so a frozen game cannot freeze the caller.
void SendToGameWindows(GameWindowList& windows, UINT message, WPARAM wParam, LPARAM lParam);
// Brings the first live game window (or the first "UnityWndClass" window when none is listed
// after a search) to the front; false when there is none.
bool ActivateGameWindow(GameWindowList& windows);

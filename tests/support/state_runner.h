#pragma once

// What the helper programs that run the launcher's update states in a process of their own
// (tests/programs/*_runner) share: the command line the tests start them with, the launcher
// context set up on it, the worker thread's tick and when a pass has come to rest (which the
// in-process pass tests share as well). Header only: those programs link the launcher's code and
// nothing of the test support library.

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/context/launcher_context.h"
#include "support/ascii_text.h"
#include "update/download/download_manager.h"
#include "update/states/state.h"

namespace state_runner {

// The worker thread's tick.
constexpr DWORD kTickMs = 2;

struct LocalFreeDeleter {
  void operator()(wchar_t** argv) const { LocalFree(argv); }
};

// Reads "<launcher folder> <game folder> <gate host>" from the command line and sets the
// process's launcher context up on it: the launcher folder (with its save folder) as the working
// folder, the game folder in the settings and the host as the only gate. False, with the usage
// printed, when the command line is not that. A program that takes more arguments after those
// gets them in extra.
inline bool SetUpContext(const char* programName, std::vector<std::wstring>* extra = nullptr) {
  int argc = 0;
  std::unique_ptr<wchar_t*, LocalFreeDeleter> argv(CommandLineToArgvW(GetCommandLineW(), &argc));
  if (!argv || argc < 4 || (argc > 4 && extra == nullptr)) {
    fprintf(stderr, "usage: %s <launcher folder> <game folder> <gate host>%s\n", programName,
            extra != nullptr ? " ..." : "");
    return false;
  }
  if (extra != nullptr) extra->assign(argv.get() + 4, argv.get() + argc);
  wchar_t** args = argv.get();
  SetCurrentDirectoryW(args[1]);
  CreateDirectoryW(L"save", nullptr);
  LauncherContext& context = LauncherContext::Instance();
  LauncherSettings settings;
  settings.gamePath = args[2];
  context.settings.Set(settings);
  context.gateUrls = {testing_support::Narrow(args[3])};
  context.ResetVersionState();
  return true;
}

// A pass rests in the enter-game or the exception state (or when no state is left).
inline bool IsResting(State* state) {
  return !state || state->GetId() == kEnterGameStateId || state->GetId() == kExceptionStateId;
}

// One tick of the worker thread: the state's step, then the download manager's pump.
inline void Tick(State& state) {
  state.OnUpdate();
  DownloadManager::Instance().Pump();
  Sleep(kTickMs);
}

// The failure the state carries (none without a state), on standard output for the test to show.
inline void PrintFailure(const State* state) {
  printf("%d %s %s\n", state ? state->errorCode : 0, state ? state->errorText.c_str() : "",
         state ? state->errorDetail.c_str() : "");
}

}  // namespace state_runner

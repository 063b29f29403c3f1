// Runs one game pass with the launcher's own update states and download manager, ticking them
// the way the worker thread does, and exits with 0 when the pass ends in the enter-game state
// (1 in the exception state). The tests kill it mid-download and mid-apply, as a crash or the
// task manager would, and run it again.
//
//   pass_runner <launcher folder> <game folder> <gate host>

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "app/disk_space.h"
#include "app/launcher_context.h"
#include "update/download_manager.h"
#include "update/state_factory.h"

namespace {

// The worker thread's tick.
constexpr DWORD kTickMs = 2;

bool IsResting(State* state) {
  return !state || state->GetId() == kEnterGameStateId || state->GetId() == kExceptionStateId;
}

// The test folders and hosts are ASCII.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc != 4) {
    fprintf(stderr, "usage: pass_runner <launcher folder> <game folder> <gate host>\n");
    return 2;
  }
  SetCurrentDirectoryW(argv[1]);
  CreateDirectoryW(L"save", nullptr);
  // The drive the tests run on may be short of the space an update asks for.
  SetDiskSpaceQuery([](const std::wstring&, uint64_t& total, uint64_t& available) {
    total = available = 100ull << 30;
    return true;
  });
  LauncherContext& context = LauncherContext::Instance();
  LauncherSettings settings;
  settings.gamePath = argv[2];
  context.settings.Set(settings);
  context.gateUrls = {Narrow(argv[3])};
  context.ResetVersionState();

  context.ChangeState(MakePrepareState(kGamePass));
  while (!IsResting(context.currentState.get())) {
    context.currentState->OnUpdate();
    DownloadManager::Instance().Pump();
    Sleep(kTickMs);
  }
  const int id = context.currentState ? context.currentState->GetId() : -1;
  if (id != kEnterGameStateId) {
    printf("%d %s %s\n", context.currentState ? context.currentState->errorCode : 0,
           context.currentState ? context.currentState->errorText.c_str() : "",
           context.currentState ? context.currentState->errorDetail.c_str() : "");
  }
  context.StopAll();
  return id == kEnterGameStateId ? 0 : 1;
}

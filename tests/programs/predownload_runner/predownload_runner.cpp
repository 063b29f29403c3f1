// Runs one pre-download the player asked for (the resume flag set) with the launcher's own
// pre-download state and download manager, ticking them the way the worker thread does, and
// exits with 0 when the version is complete in its folder (1 otherwise). The tests kill it
// mid-download, as a crash or the task manager would, and run it again.
//
//   predownload_runner <launcher folder> <game folder> <gate host>

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/launcher_context.h"
#include "update/download_manager.h"
#include "update/state_factory.h"

namespace {

// The worker thread's tick.
constexpr DWORD kTickMs = 2;

// The test folders and hosts are ASCII.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc != 4) {
    fprintf(stderr, "usage: predownload_runner <launcher folder> <game folder> <gate host>\n");
    return 2;
  }
  SetCurrentDirectoryW(argv[1]);
  CreateDirectoryW(L"save", nullptr);
  LauncherContext& context = LauncherContext::Instance();
  LauncherSettings settings;
  settings.gamePath = argv[2];
  context.settings.Set(settings);
  context.gateUrls = {Narrow(argv[3])};
  context.ResetVersionState();

  context.preDownloadResume = true;
  context.preDownloadState = MakePreDownloadState();
  context.preDownloadState->OnEnter(nullptr);
  while (context.preDownloadState) {
    State* state = context.preDownloadState.get();
    if (state->status < 0 && !state->errorText.empty()) {
      printf("%d %s %s\n", state->errorCode, state->errorText.c_str(), state->errorDetail.c_str());
      break;
    }
    state->OnUpdate();
    DownloadManager::Instance().Pump();
    Sleep(kTickMs);
  }
  const std::vector<std::string>& folders = context.preDownloadFolders;
  const bool complete =
      std::find(folders.begin(), folders.end(), context.preDownloadVersion.Get()) != folders.end();
  context.StopAll();
  return complete ? 0 : 1;
}

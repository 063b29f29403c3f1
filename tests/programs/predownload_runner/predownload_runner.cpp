// Runs one pre-download the player asked for (the resume flag set) with the launcher's own
// pre-download state and download manager, ticking them the way the worker thread does, and
// exits with 0 when the version is complete in its folder (1 otherwise). The tests kill it
// mid-download, as a crash or the task manager would, and run it again.
//
//   predownload_runner <launcher folder> <game folder> <gate host>

#include <algorithm>
#include <string>
#include <vector>

#include "app/context/launcher_context.h"
#include "support/state_runner.h"
#include "update/states/state_factory.h"

int main() {
  if (!state_runner::SetUpContext("predownload_runner")) return 2;
  LauncherContext& context = LauncherContext::Instance();
  context.preDownloadResume = true;
  context.preDownloadState = MakePreDownloadState();
  context.preDownloadState->OnEnter(nullptr);
  while (context.preDownloadState) {
    State* state = context.preDownloadState.get();
    if (state->status < 0 && !state->errorText.empty()) {
      state_runner::PrintFailure(state);
      break;
    }
    state_runner::Tick(*state);
  }
  const std::vector<std::string>& folders = context.preDownloadFolders;
  const bool complete =
      std::find(folders.begin(), folders.end(), context.preDownloadVersion.Get()) != folders.end();
  context.StopAll();
  return complete ? 0 : 1;
}

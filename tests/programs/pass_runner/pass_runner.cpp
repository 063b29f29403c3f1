// Runs one game pass with the launcher's own update states and download manager, ticking them
// the way the worker thread does, and exits with 0 when the pass ends in the enter-game state
// (1 in the exception state). The tests kill it mid-download and mid-apply, as a crash or the
// task manager would, and run it again.
//
//   pass_runner <launcher folder> <game folder> <gate host>

#include <cstdint>
#include <string>

#include "app/context/disk_space.h"
#include "app/context/launcher_context.h"
#include "support/state_runner.h"
#include "update/states/state_factory.h"

int main() {
  if (!state_runner::SetUpContext("pass_runner")) return 2;
  // The drive the tests run on may be short of the space an update asks for.
  SetDiskSpaceQuery([](const std::wstring&, uint64_t& total, uint64_t& available) {
    total = available = 100ull << 30;
    return true;
  });
  LauncherContext& context = LauncherContext::Instance();
  context.ChangeState(MakePrepareState(kGamePass));
  while (!state_runner::IsResting(context.currentState.get())) state_runner::Tick(*context.currentState);
  const int id = context.currentState ? context.currentState->GetId() : -1;
  if (id != kEnterGameStateId) state_runner::PrintFailure(context.currentState.get());
  context.StopAll();
  return id == kEnterGameStateId ? 0 : 1;
}

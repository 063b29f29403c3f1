// Runs one game pass with the launcher's own update states and download manager, ticking them
// the way the worker thread does, and exits with 0 when the pass ends in the enter-game state
// (1 in the exception state). It starts as the launcher does, by removing the temporaries that
// killed rewrites left. The tests kill it mid-download and mid-apply, as a crash or the task
// manager would, and run it again.
//
//   pass_runner <launcher folder> <game folder> <gate host> [<step> <n> kill]
//   pass_runner <launcher folder> <game folder> <gate host> [<step> <n> hold <event>]
//
// With a step (a name of runtime/step_points.h), the runner stops the n-th time the work reaches
// it: "kill" ends the process there at once (exit code kKilledAtStep); "hold" sets the named
// event and waits there until the test kills it. The step "*" is any step: the runner stops at
// the n-th step it reaches, and a kill there first writes that step's name to "killed_at.txt"
// in the launcher folder.

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/context/disk_space.h"
#include "app/context/launcher_context.h"
#include "runtime/step_points.h"
#include "support/ascii_text.h"
#include "support/state_runner.h"
#include "update/states/state_factory.h"

namespace {

constexpr UINT kKilledAtStep = 77;

std::string g_step;
int g_stepsLeft = 0;
std::wstring g_holdEvent;

constexpr char kAnyStep[] = "*";

// Where a kill at any step landed, for the test to tell.
void NoteKilledAt(const char* step) {
  if (g_step != kAnyStep) return;
  FILE* note = fopen("killed_at.txt", "wb");
  if (note == nullptr) return;
  fputs(step, note);
  fclose(note);
}

void StopAtStep(const char* step) {
  if ((g_step != kAnyStep && g_step != step) || --g_stepsLeft != 0) return;
  if (g_holdEvent.empty()) {
    NoteKilledAt(step);
    TerminateProcess(GetCurrentProcess(), kKilledAtStep);
  }
  HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, g_holdEvent.c_str());
  if (event == nullptr || !SetEvent(event)) TerminateProcess(GetCurrentProcess(), 3);
  Sleep(INFINITE);
}

// "<step> <n> kill" or "<step> <n> hold <event>"; nothing at all is fine too.
bool ReadStopStep(const std::vector<std::wstring>& args) {
  if (args.empty()) return true;
  const bool kill = args.size() == 3 && args[2] == L"kill";
  const bool hold = args.size() == 4 && args[2] == L"hold";
  if (!kill && !hold) return false;
  g_step = testing_support::Narrow(args[0]);
  g_stepsLeft = _wtoi(args[1].c_str());
  if (hold) g_holdEvent = args[3];
  nbase::SetStepObserver(StopAtStep);
  return g_stepsLeft > 0;
}

}  // namespace

int main() {
  std::vector<std::wstring> extra;
  if (!state_runner::SetUpContext("pass_runner", &extra) || !ReadStopStep(extra)) return 2;
  // The drive the tests run on may be short of the space an update asks for.
  SetDiskSpaceQuery([](const std::wstring&, uint64_t& total, uint64_t& available) {
    total = available = 100ull << 30;
    return true;
  });
  LauncherContext& context = LauncherContext::Instance();
  context.RemoveStaleTemporaries();
  context.ChangeState(MakePrepareState(kGamePass));
  while (!state_runner::IsResting(context.currentState.get())) state_runner::Tick(*context.currentState);
  const int id = context.currentState ? context.currentState->GetId() : -1;
  if (id != kEnterGameStateId) state_runner::PrintFailure(context.currentState.get());
  context.StopAll();
  return id == kEnterGameStateId ? 0 : 1;
}

// Applies a game update like the launcher's worker thread and kills itself, as a crash or the
// task manager would, right after the Nth file is in place and before the apply list is written.
//
//   apply_runner.exe PLAN GAME_FOLDER UPDATE_FOLDER APPLY_LIST KILL_AFTER

#include <windows.h>
#include <shellapi.h>

#include "../../update/apply_test_support.h"

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc != 6) return 2;
  apply_testing::TestApplyServices services(argv[4]);
  const int killAfter = _wtoi(argv[5]);
  int applied = 0;
  services.onFileApplied = [&](int) {
    if (++applied == killAfter) TerminateProcess(GetCurrentProcess(), 77);
  };
  GameApply apply(apply_testing::ReadPlan(argv[1], argv[2], argv[3]), &services);
  apply.Begin();
  return apply_testing::RunToEnd(&apply) == 1 ? 0 : 1;
}

#include "update/states/check_successors.h"

std::unique_ptr<State> SuccessorOfFailure(const State& failed, const CheckSuccessors& successors) {
  if (failed.mode == kLauncherPass) return successors.makeEnterGameState();
  return successors.makeExceptionState(failed.errorCode, failed.errorText, failed.errorDetail, true);
}

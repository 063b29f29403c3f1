/*
 * Turns a failed check into its next state; in a game pass the failure's code, texts and folder
 * travel along.
 */
#include "update/states/check_successors.h"

#include "update/states/disk_failure.h"

std::unique_ptr<State> SuccessorOfFailure(const State& failed, const CheckSuccessors& successors) {
  if (failed.mode == kLauncherPass) return successors.makeEnterGameState();
  return WithFailedFolder(successors.makeExceptionState(failed.errorCode, failed.errorText, failed.errorDetail, true),
                          failed);
}

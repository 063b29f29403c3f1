#pragma once

// Where the checking states of a pass (prepare, request remote, check version) hand over to. The
// launcher's makers are in state_factory.cpp; a test fills in the ones it needs.

#include <memory>

#include "update/states/state.h"
#include "update/states/state_makers.h"

struct CheckSuccessors {
  PassStateMaker makeRequestRemoteState;
  PassStateMaker makeCheckVersionState;
  PassStateMaker makeRequestPatchState;
  PassStateMaker makeDownloadFilesState;
  EnterGameStateMaker makeEnterGameState;
  ExceptionStateMaker makeExceptionState;
};

// Where a failed checking state goes: a game pass rests in the exception state with the failure
// (retry allowed); a launcher pass just ends in the enter-game state, without a word.
std::unique_ptr<State> SuccessorOfFailure(const State& failed, const CheckSuccessors& successors);

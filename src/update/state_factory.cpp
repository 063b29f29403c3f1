/*
 * Builds update states on request and registers the makers with the launcher context.
 * InstallStateMakers passes on the prepare and pre-download makers, and MakeApplyUpdateState is
 * the one maker here that returns a state.
 */
#include "update/state_factory.h"

#include <utility>

#include "app/launcher_context.h"
#include "update/apply_update_state.h"

// A maker that returns null stands for a state the engine does not build yet: changing to null
// ends the pass without a current state.

std::unique_ptr<State> MakePrepareState(UpdateMode) { return nullptr; }

std::unique_ptr<State> MakeRequestRemoteState(UpdateMode) { return nullptr; }

std::unique_ptr<State> MakeCheckVersionState(UpdateMode) { return nullptr; }

std::unique_ptr<State> MakeRequestPatchState(UpdateMode) { return nullptr; }

std::unique_ptr<State> MakeDownloadFilesState(UpdateMode) { return nullptr; }

// The apply state receives callbacks instead of finished states, so a successor is built only when
// it is needed, with the error values known at that moment. It also receives the report to send
// after a game update.
std::unique_ptr<State> MakeApplyUpdateState(UpdateMode mode) {
  ApplySuccessors successors;
  successors.makeEnterGameState = [] { return MakeEnterGameState(); };
  successors.makeExceptionState = [](int32_t code, std::string text, std::string detail,
                                     bool retryAllowed) {
    return MakeExceptionState(code, std::move(text), std::move(detail), retryAllowed);
  };
  successors.reportGameApplied = [] { ReportGameUpdateApplied(); };
  return std::make_unique<ApplyUpdateState>(mode, std::move(successors));
}

std::unique_ptr<State> MakeEnterGameState() { return nullptr; }

std::unique_ptr<State> MakeExceptionState(int32_t, std::string, std::string, bool) {
  return nullptr;
}

std::unique_ptr<State> MakePreDownloadState() { return nullptr; }

void InstallStateMakers() {
  PassStateMakers makers;
  makers.makePrepareState = [](UpdateMode mode) { return MakePrepareState(mode); };
  // A null result passes through this wrapper unchanged, so the context has to accept it.
  makers.makePreDownloadState = [] { return MakePreDownloadState(); };
  LauncherContext::Instance().SetStateMakers(std::move(makers));
}

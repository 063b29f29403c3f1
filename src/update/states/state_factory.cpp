/*
 * Builds the update states and gives the pass states the makers of the states they can move to. A
 * maker is a lambda that runs only when it is called, so building one state does not build the
 * chain after it, and a loop such as download to apply and back is possible. InstallStateMakers
 * hands the context the two entry points, prepare and pre-download; from prepare on, each state
 * reaches the next through its own makers.
 */
#include "update/states/state_factory.h"

#include <utility>

#include "app/context/launcher_context.h"
#include "app/startup/self_update.h"
#include "update/states/apply_update_state.h"
#include "update/states/check_version_state.h"
#include "update/states/download_files_state.h"
#include "update/download/download_manager.h"
#include "update/states/enter_game_state.h"
#include "update/states/exception_state.h"
#include "update/predownload/predownload_state.h"
#include "update/states/prepare_state.h"
#include "update/states/request_patch_state.h"
#include "update/states/request_remote_state.h"

// A maker that returns null stands for a state the engine does not build yet: changing to null
// ends the pass without a current state.

namespace {

// The prepare, remote-map and version-check states share this set, so a change here reaches all
// three. The lambdas capture nothing: the pass comes in as an argument at each call, so one set
// serves both mode 0 and mode 1.
CheckSuccessors LauncherCheckSuccessors() {
  CheckSuccessors successors;
  successors.makeRequestRemoteState = [](UpdateMode next) { return MakeRequestRemoteState(next); };
  successors.makeCheckVersionState = [](UpdateMode next) { return MakeCheckVersionState(next); };
  successors.makeRequestPatchState = [](UpdateMode next) { return MakeRequestPatchState(next); };
  successors.makeDownloadFilesState = [](UpdateMode next) { return MakeDownloadFilesState(next); };
  successors.makeEnterGameState = [] { return MakeEnterGameState(); };
  successors.makeExceptionState = [](int32_t code, std::string text, std::string detail, bool retryAllowed) {
    return MakeExceptionState(code, std::move(text), std::move(detail), retryAllowed);
  };
  return successors;
}

}  // namespace

std::unique_ptr<State> MakePrepareState(UpdateMode mode) {
  return std::make_unique<PrepareState>(mode, LauncherCheckSuccessors());
}

std::unique_ptr<State> MakeRequestRemoteState(UpdateMode mode) {
  return std::make_unique<RequestRemoteState>(mode, LauncherCheckSuccessors());
}

std::unique_ptr<State> MakeCheckVersionState(UpdateMode mode) {
  return std::make_unique<CheckVersionState>(mode, LauncherCheckSuccessors());
}

std::unique_ptr<State> MakeRequestPatchState(UpdateMode mode) {
  // The patch request has a single way out, so it takes one maker instead of a set.
  return std::make_unique<RequestPatchState>(mode, [](UpdateMode next) { return MakeDownloadFilesState(next); });
}

std::unique_ptr<State> MakeDownloadFilesState(UpdateMode mode) {
  DownloadSuccessors successors;
  successors.makeApplyUpdateState = [](UpdateMode next) { return MakeApplyUpdateState(next); };
  successors.makeEnterGameState = [] { return MakeEnterGameState(); };
  successors.makeExceptionState = [](int32_t code, std::string text, std::string detail, bool retryAllowed) {
    return MakeExceptionState(code, std::move(text), std::move(detail), retryAllowed);
  };
  return std::make_unique<DownloadFilesState>(mode, std::move(successors));
}

std::unique_ptr<State> MakeApplyUpdateState(UpdateMode mode) {
  ApplySuccessors successors;
  successors.makeEnterGameState = [] { return MakeEnterGameState(); };
  // Gives the apply state a way back to downloading, from id 6 to id 5.
  successors.makeDownloadFilesState = [](UpdateMode next) { return MakeDownloadFilesState(next); };
  successors.makeExceptionState = [](int32_t code, std::string text, std::string detail,
                                     bool retryAllowed) {
    return MakeExceptionState(code, std::move(text), std::move(detail), retryAllowed);
  };
  // An action among the makers: it returns nothing and builds no state.
  successors.reportGameApplied = [] { ReportGameUpdateApplied(); };
  return std::make_unique<ApplyUpdateState>(mode, std::move(successors));
}

// No mode is passed in, so the arguments do not tell the new state which pass led to it.
std::unique_ptr<State> MakeEnterGameState() {
  EnterGameServices services;
  services.clock = &DownloadManager::PumpClock;
  // Hands over the address of the object ProcessEnterGameTicks returns, not a copy, so that object
  // must outlive the state.
  services.ticks = &ProcessEnterGameTicks();
  services.launchSelfUpdater = &LaunchSelfUpdater;
  return std::make_unique<EnterGameState>(std::move(services));
}

std::unique_ptr<State> MakeExceptionState(int32_t code, std::string text, std::string detail,
                                          bool retryAllowed) {
  return std::make_unique<ExceptionState>(code, std::move(text), std::move(detail), retryAllowed);
}

// Takes no makers, unlike the pass states.
std::unique_ptr<State> MakePreDownloadState() { return std::make_unique<PreDownloadState>(); }

// Has to run before the first pass is requested, since this call is what gives the context these
// makers.
void InstallStateMakers() {
  PassStateMakers makers;
  makers.makePrepareState = [](UpdateMode mode) { return MakePrepareState(mode); };
  makers.makePreDownloadState = [] { return MakePreDownloadState(); };
  LauncherContext::Instance().SetStateMakers(std::move(makers));
}

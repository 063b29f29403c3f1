#pragma once

// The update states as the launcher builds them, each wired to its real successors. States take
// their successors as makers so tests can build one state alone; the launcher uses these.

#include <cstdint>
#include <memory>
#include <string>

#include "update/states/state.h"

std::unique_ptr<State> MakePrepareState(UpdateMode mode);
std::unique_ptr<State> MakeRequestRemoteState(UpdateMode mode);
std::unique_ptr<State> MakeCheckVersionState(UpdateMode mode);
std::unique_ptr<State> MakeRequestPatchState(UpdateMode mode);
std::unique_ptr<State> MakeDownloadFilesState(UpdateMode mode);
std::unique_ptr<State> MakeApplyUpdateState(UpdateMode mode);
std::unique_ptr<State> MakeEnterGameState();
// A failed pass rests here with the failure's fields shown in the update error box.
std::unique_ptr<State> MakeExceptionState(int32_t code, std::string text, std::string detail,
                                          bool retryAllowed);
std::unique_ptr<State> MakePreDownloadState();

// Gives the launcher context the makers its pass requests use (prepare and pre-download states).
void InstallStateMakers();

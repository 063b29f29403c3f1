#include "update/states/state.h"

#include "app/context/launcher_context.h"

// A new state means the last update error box is no longer what the windows should show.
State::State(UpdateMode mode) : mode(mode) { LauncherContext::Instance().updateErrorShown = false; }

State::State() : State(kGamePass) {}

State::~State() = default;

int State::GetId() { return 0; }

void State::OnFileDownloaded(int, std::string, std::string) {}

void State::OnRequestDone(int, std::string, const char*, int, std::string) {}

void State::OnProbeDone(int, std::string, bool, std::string) {}

void State::OnSpeed(double) {}

#include "app/context/launcher_context.h"

LauncherContext& LauncherContext::Instance() {
  static LauncherContext context;
  return context;
}

LauncherContext::LauncherContext() = default;

LauncherContext::~LauncherContext() = default;

void LauncherContext::ChangeState(std::unique_ptr<State> next) {
  int current_id = currentState ? currentState->GetId() : -1;
  int next_id = next ? next->GetId() : -1;
  if (current_id == next_id) {
    bool refused = !currentState || !next || ((currentState->mode != 0) == (next->mode != 0));
    // A request for the pass that is already preparing: the running state stays untouched.
    if (refused) return;
  }
  if (currentState) currentState->OnExit(next.get());
  std::unique_ptr<State> previous = std::move(currentState);
  currentState = std::move(next);
  PublishStates();
  if (currentState) currentState->OnEnter(previous.get());
  // The old state goes only after its successor has entered: it may have called us itself.
}

// Id and mode travel in one word so that T0 never pairs the id of one state with the mode of
// another.
void LauncherContext::PublishStates() {
  uint32_t id = currentState ? static_cast<uint32_t>(currentState->GetId()) : 0xFFFFFFFFu;
  uint64_t mode = currentState ? currentState->mode : kLauncherPass;
  currentStateSnapshot_ = (mode << 32) | id;
  preDownloadStateExists_ = preDownloadState != nullptr;
}

StateInfo LauncherContext::CurrentStateInfo() const {
  uint64_t snapshot = currentStateSnapshot_;
  StateInfo info;
  info.id = static_cast<int>(static_cast<uint32_t>(snapshot));
  info.mode = static_cast<UpdateMode>(snapshot >> 32);
  return info;
}

bool LauncherContext::HasPreDownloadState() const { return preDownloadStateExists_; }

std::map<std::wstring, std::wstring> LauncherContext::GetFileRenameMap() const { return fileRenameMap; }

void LauncherContext::SetStateMakers(PassStateMakers makers) { stateMakers_.Set(std::move(makers)); }

std::unique_ptr<State> LauncherContext::MakePrepareState(UpdateMode mode) const {
  PassStateMakers makers = stateMakers_.Get();
  return makers.makePrepareState ? makers.makePrepareState(mode) : nullptr;
}

void LauncherContext::SetUiHooks(UiHooks hooks) { uiHooks_.Set(std::move(hooks)); }

UiHooks LauncherContext::GetUiHooks() const { return uiHooks_.Get(); }

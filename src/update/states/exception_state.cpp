#include "update/states/exception_state.h"

#include <utility>

#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"

ExceptionState::ExceptionState(int32_t code, std::string text, std::string detail, bool retryAllowed)
    : State(), retryAllowed(retryAllowed) {
  errorCode = code;
  errorText = std::move(text);
  errorDetail = std::move(detail);
}

int ExceptionState::GetId() { return kExceptionStateId; }

void ExceptionState::OnEnter(State*) {
  LauncherContext& context = LauncherContext::Instance();
  context.PostToMainWindow(MSG_REFRESH_TEXT, 0, 0);
  context.updateErrorShown = true;
  if (!retryAllowed) return;
  // The answer comes on thread 0, maybe after this state is gone: it only asks for a new pass.
  ShowUpdateError(L"STRING_CANCEL", L"STRING_ERROR_RETRY", [](bool retry) {
    if (retry) LauncherContext::Instance().StartGamePass(1, true);
  });
}

void ExceptionState::OnUpdate() {}

void ExceptionState::OnExit(State*) {}

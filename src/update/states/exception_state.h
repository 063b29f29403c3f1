#pragma once

// Update state 8: where a failed game pass rests. It shows the update error box, whose retry
// button asks for a new game pass that starts the game at its end; without retry (the disk-space
// case, whose own box has already asked) it shows nothing and waits for the next pass.

#include <cstdint>
#include <string>

#include "update/states/state.h"

class ExceptionState : public State {
 public:
  ExceptionState(int32_t code, std::string text, std::string detail, bool retryAllowed);

  int GetId() override;
  void OnEnter(State* previous) override;
  void OnUpdate() override;
  void OnExit(State* next) override;

  const bool retryAllowed;
};

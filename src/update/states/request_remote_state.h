#pragma once

// Update state 2: fetches the pass's remote version map from the download hosts (when the gate
// did not already send it), keeps it in the launcher context and, as the temporary map of the
// pass, on disk.

#include <string>

#include "update/states/check_successors.h"
#include "update/states/state.h"

class RequestRemoteState : public State {
 public:
  RequestRemoteState(UpdateMode mode, CheckSuccessors successors);
  ~RequestRemoteState() override;

  int GetId() override;
  void OnEnter(State* previous) override;
  void OnUpdate() override;
  void OnExit(State* next) override;
  void OnRequestDone(int code, std::string url, const char* data, int size, std::string error) override;

  const char* remoteMapKey = nullptr;
  std::wstring tmpMapPath;

 private:
  CheckSuccessors successors_;
};

#pragma once

// Update state 4: fetches the pass's patch list ("patch_list.txt" under the patch folder of the
// installed version) into the patch map. Whatever the answer, the download state follows: without
// a patch list every changed file is downloaded whole.

#include "update/states/state.h"
#include "update/states/state_makers.h"

class RequestPatchState : public State {
 public:
  RequestPatchState(UpdateMode mode, PassStateMaker makeDownloadFilesState);
  ~RequestPatchState() override;

  int GetId() override;
  void OnEnter(State* previous) override;
  void OnUpdate() override;
  void OnExit(State* next) override;
  void OnRequestDone(int code, std::string url, const char* data, int size, std::string error) override;

 private:
  const char* patchMapKey_;
  PassStateMaker makeDownloadFilesState_;
};

#pragma once

// Update state 6: puts the downloaded files and patches of a pass in place and commits the new
// version map. The launcher pass applies everything at once (the executable, browser-engine
// files and fonts wait for the self-update); the game pass works in slices of about one second
// per worker tick and resumes an interrupted apply from the apply list. A file whose patch fails
// (it does not build, or builds another file than the map lists) loses its patch and is fetched
// whole in the same pass: the pass goes back to its downloads for what is not in place yet.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "update/apply/game_apply.h"
#include "update/states/state.h"

// What the apply hands over to, given by the update engine: the enter-game state, the exception
// state for a failed game pass, and the usage report of a finished game update
// (ReportGameUpdateApplied in the launcher; the tests count it).
struct ApplySuccessors {
  std::function<std::unique_ptr<State>()> makeEnterGameState;
  // The same pass's downloads, for files whose patch failed: they are fetched whole.
  std::function<std::unique_ptr<State>(UpdateMode mode)> makeDownloadFilesState;
  std::function<std::unique_ptr<State>(int32_t code, std::string text, std::string detail,
                                       bool retryAllowed)>
      makeExceptionState;
  std::function<void()> reportGameApplied;
};

// The usage report of a game update applied over an earlier install, sent by the download
// manager ("23", "apply_update_game_success").
void ReportGameUpdateApplied();

class ApplyUpdateState : public State {
 public:
  ApplyUpdateState(UpdateMode mode, ApplySuccessors successors);
  ~ApplyUpdateState() override;

  int GetId() override;
  void OnEnter(State* previous) override;
  void OnUpdate() override;
  void OnExit(State* next) override;

  // Game files to apply at the start of the pass, for the progress percentage.
  int32_t filesTotal = 0;

 private:
  void ApplyLauncherUpdate();
  void ApplyGameUpdate();
  void StartGameApply();
  // Drops the failed patches from the pass's patch map and the files in place from its update
  // map; the next tick goes back to the downloads.
  void FetchWholeFiles(const std::vector<std::string>& failedPatches, const std::vector<std::string>& placed);

  ApplySuccessors successors_;
  std::unique_ptr<ApplyServices> services_;
  std::unique_ptr<GameApply> gameApply_;
  bool fetchWhole_ = false;
};

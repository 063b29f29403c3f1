#pragma once

// Update state 5: turns the pass's update map into download jobs (whole files or patches), places
// what a pre-download already fetched, follows the jobs to their end and hands over to the apply
// state. Everything lands in the update folder; the game and launcher folders are not touched.
// The game pass first probes the hosts for "TOLV.exe.patch", which decides the patch suffix.

#include <cstdint>
#include <set>
#include <string>

#include "update/states/state.h"
#include "update/states/state_makers.h"

struct DownloadSuccessors {
  PassStateMaker makeApplyUpdateState;
  EnterGameStateMaker makeEnterGameState;
  ExceptionStateMaker makeExceptionState;
};

class DownloadFilesState : public State {
 public:
  DownloadFilesState(UpdateMode mode, DownloadSuccessors successors);
  ~DownloadFilesState() override;

  int GetId() override;
  void OnEnter(State* previous) override;
  void OnUpdate() override;
  void OnExit(State* next) override;
  void OnFileDownloaded(int code, std::string url, std::string message) override;
  void OnProbeDone(int code, std::string url, bool found, std::string error) override;

  // Builds the jobs and hands them to the download manager.
  void BuildDownloadList();

  uint32_t requestedCount = 0;  // jobs handed to the download manager
  uint32_t finishedCount = 0;   // jobs reported complete

 private:
  void Fail(int32_t code, std::string text, std::string detail);
  // Without download hosts nothing can be fetched: a clear failure instead of a pass that waits
  // for ever or applies whatever an earlier pass left in the update folder.
  bool HasDownloadHosts();
  // The pre-download folder of the version being installed, when its files may be reused.
  bool PreDownloadFolderOfUpdate(std::string& folder);

  DownloadSuccessors successors_;
  bool listBuilt_ = false;
  // URL paths of the jobs not answered yet: an answer for anything else is not this list's.
  std::multiset<std::string> outstanding_;
};

#pragma once

// Update state 3: compares the pass's local and remote maps. With nothing to fetch it commits the
// remote map as the installed one and ends the pass; otherwise (after the disk-space check of a
// game pass) it goes on to the patch list or straight to the downloads.

#include <cstdint>
#include <string>
#include <vector>

#include "app/versions/version_map.h"
#include "update/states/check_successors.h"
#include "update/states/state.h"

class CheckVersionState : public State {
 public:
  CheckVersionState(UpdateMode mode, CheckSuccessors successors);
  ~CheckVersionState() override;

  int GetId() override;
  void OnEnter(State* previous) override;
  void OnUpdate() override;
  void OnExit(State* next) override;

  const char* localMapKey = nullptr;
  const char* remoteMapKey = nullptr;
  const char* updateMapKey = nullptr;
  std::wstring tmpMapPath;
  std::wstring finalMapPath;
  // Local paths the remote map no longer names.
  std::vector<std::string> deleteList;

 private:
  // With an apply list of this version, drops from the update map the files found in place.
  void SkipFilesAlreadyApplied(VersionMap& update);
  // Drops from the update map each file whose new version is in place already (size and digest);
  // their names are added to dropped.
  void SkipFilesAlreadyInPlace(VersionMap& update, std::vector<std::string>* dropped);
  void DeleteDroppedSkinArchive();
  void GoOnToDownloads();
  // Puts the temporary map in place of the installed one; false, with the failure recorded as
  // the apply step records it, when the disk did not take it.
  bool CommitRemoteMap();
  void RecordCommitFailure(uint32_t error);
  void EndPass();

  CheckSuccessors successors_;
  // The apply list of this version as read, when there was one: an apply of it was under way.
  struct AppliedFiles {
    std::string version;
    std::vector<std::string> files;
  };
  AppliedFiles applyList_;
};

#pragma once

// Update state 1: opens every pass. It stops a running pre-download, makes sure the local version
// map of the pass is in the launcher context (read from its file or, when that is missing,
// built by hashing what is on disk), asks the gate service for the download hosts and options,
// and hands over to the remote-map request or, when the gate already sent the remote game map,
// straight to the version check. The launcher pass also learns the player's public IP once.

#include <cstdint>
#include <string>
#include <vector>

#include "update/states/check_successors.h"
#include "update/states/state.h"

class PrepareState : public State {
 public:
  PrepareState(UpdateMode mode, CheckSuccessors successors);
  ~PrepareState() override;

  int GetId() override;
  void OnEnter(State* previous) override;
  // Hashes the whole queue (the worker waits meanwhile), then hands over once the gate answered.
  void OnUpdate() override;
  void OnExit(State* next) override;
  // The gate reply.
  void OnRequestDone(int code, std::string url, const char* data, int size, std::string error) override;

  const char* localMapKey = nullptr;
  const char* remoteMapKey = nullptr;
  std::wstring localMapPath;
  std::wstring tmpMapPath;
  // The folder whose files are hashed when the local map file is missing.
  std::wstring rootFolder;
  // The game gate reply carried a usable remote game map.
  bool remoteMapFromGate = false;
  // Files queued for hashing at the start (-1: the game folder could not be listed).
  int32_t hashTotal = 0;
  std::vector<std::wstring> hashQueue;

 private:
  void RequestPublicIp();
  void StopRunningPreDownload();
  void CollectLauncherFiles();
  void CollectGameFiles();
  void HashQueuedFiles();
  void RecordGameGateFailure(int code, const std::string& url, const std::string& reply, std::string text);

  CheckSuccessors successors_;
};

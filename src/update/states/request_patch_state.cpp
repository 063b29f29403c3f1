#include "update/states/request_patch_state.h"

#include <utility>

#include "app/context/launcher_context.h"
#include "app/versions/version_map.h"
#include "update/download/download_manager.h"
#include "update/download/reply_kinds.h"
#include "update/states/patch_names.h"
#include "update/states/state_forwarders.h"

RequestPatchState::RequestPatchState(UpdateMode mode, PassStateMaker makeDownloadFilesState)
    : State(mode),
      patchMapKey_(mode == kLauncherPass ? kLauncherPatchVersionKey : kGamePatchVersionKey),
      makeDownloadFilesState_(std::move(makeDownloadFilesState)) {}

RequestPatchState::~RequestPatchState() = default;

int RequestPatchState::GetId() { return kRequestPatchStateId; }

void RequestPatchState::OnEnter(State*) {
  LauncherContext::Instance().versionMaps[patchMapKey_].clear();
  status = 0;
  DownloadManager& manager = DownloadManager::Instance();
  manager.ActiveHostList = manager.DlcHostList;
  manager.DownloadMemory(BuildPatchUrl(*this, kPatchListFile), "", kPatchListReply, ForwardRequestDone,
                         kRequestPatchStateId);
  // The answer comes inside the call; a manager that is stopping gives none, and the pass then
  // goes on without a patch list rather than waiting for ever.
  if (status == 0) status = -1;
}

void RequestPatchState::OnRequestDone(int code, std::string, const char* data, int size, std::string) {
  status = -1;
  if (code < 0) return;
  // A list that does not parse is no list: the files are downloaded whole.
  std::string error;
  ParseVersionMapJson(std::string(data ? data : "", data ? static_cast<size_t>(size) : 0),
                      LauncherContext::Instance().versionMaps[patchMapKey_], error);
  status = 1;
}

void RequestPatchState::OnUpdate() {
  if (status == 0) return;
  LauncherContext::Instance().ChangeState(makeDownloadFilesState_(mode));
}

void RequestPatchState::OnExit(State*) {}

/*
 * Requests the pass's version map, has the reply checked, writes it to the temporary map and only
 * then swaps it into the launcher context. OnEnter sends the request and OnRequestDone runs inside
 * that call, so status is settled by the time OnEnter returns. OnUpdate then leaves for the
 * version check when status is positive, or for the successor chosen from the error fields when it
 * is negative.
 */
#include "update/states/request_remote_state.h"

#include <windows.h>

#include <utility>

#include "app/files/file_util.h"
#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "app/versions/version_map.h"
#include "update/download/download_manager.h"
#include "update/download/reply_kinds.h"
#include "update/states/disk_failure.h"
#include "update/states/error_texts.h"
#include "update/states/pass_map_paths.h"
#include "update/states/remote_map_check.h"
#include "update/states/state_forwarders.h"

RequestRemoteState::RequestRemoteState(UpdateMode mode, CheckSuccessors successors)
    : State(mode), successors_(std::move(successors)) {}

RequestRemoteState::~RequestRemoteState() = default;

int RequestRemoteState::GetId() { return kRequestRemoteStateId; }

void RequestRemoteState::OnEnter(State*) {
  LauncherContext& context = LauncherContext::Instance();
  context.PostToMainWindow(MSG_REFRESH_TEXT, 0, 0);
  remoteMapKey = mode == kLauncherPass ? kRemoteLauncherVersionKey : kRemoteGameVersionKey;
  tmpMapPath = TmpMapPath(mode);
  // Reset before the request, because the handler sets 1 or -1 during DownloadMemory and a later
  // reset would wipe out that result.
  status = 0;
  DownloadManager& manager = DownloadManager::Instance();
  manager.ActiveHostList = manager.DlcHostList;
  const std::string path = mode == kLauncherPass ? kLauncherVersionMapFile : kGameVersionMapFile;
  // The forwarder finds this state through currentState and this id, so the reply arrives only if
  // the state is already current while OnEnter runs.
  manager.DownloadMemory(path, "", kVersionMapReply, ForwardRequestDone, kRequestRemoteStateId);
  // The answer comes inside the call; a manager that is stopping gives none.
  if (status == 0) {
    status = -1;
    errorText = "Request Failed:";
    errorDetail = path;
  }
  context.PostToMainWindow(MSG_CHECK_PROGRESS, 0, 95);
}

void RequestRemoteState::OnRequestDone(int code, std::string url, const char* data, int size, std::string error) {
  LauncherContext& context = LauncherContext::Instance();
  // Failure is assumed until the last line, so each early return leaves -1 for OnUpdate.
  status = -1;
  if (code < 0) {
    errorCode = code;
    errorText = "Request Failed:" + error;
    errorDetail = std::move(url);
    return;
  }
  // Null data or a size of 0 or less gives an empty reply; cast directly, -1 would become a huge
  // length.
  const std::string reply(data ? data : "", data && size > 0 ? static_cast<size_t>(size) : 0);
  VersionMap map;
  std::string version, problem;
  if (!ReadRemoteVersionMap(reply, map, version, problem)) {
    // However large the reply, the failure names the entry and the reply's first line only.
    errorText = BoundedErrorText("Load Failed:" + problem);
    errorDetail = FirstLineOf(reply);
    return;
  }
  // Without the temporary map the pass could never commit what it installs.
  if (!WriteTmpMap(mode, reply)) {
    // The error code is read straight after the failed write, before another call can replace it.
    failedFolder = DiskFailureFolder(tmpMapPath, GetLastError());
    errorText = kSaveFailedText;
    errorDetail = mode == kLauncherPass ? kTmpLauncherVersionMapFile : kTmpGameVersionMapFile;
    return;
  }
  // The document's version, whichever shape the map has: the apply and its list are checked
  // against it.
  if (mode != kLauncherPass) context.remoteGameVersion.Set(version);
  context.versionMaps[remoteMapKey].swap(map);
  // An empty version leaves remoteMapVersion as it was, while a game pass sets remoteGameVersion
  // even to an empty text.
  if (!version.empty()) context.remoteMapVersion.Set(version);
  status = 1;
}

void RequestRemoteState::OnUpdate() {
  if (status == 0) return;
  LauncherContext& context = LauncherContext::Instance();
  if (status > 0) {
    context.ChangeState(successors_.makeCheckVersionState(mode));
  } else {
    context.ChangeState(SuccessorOfFailure(*this, successors_));
  }
}

void RequestRemoteState::OnExit(State*) {}

// The pre-download check of the enter-game state: while the machine rests, it asks the
// pre-download service (or the gate) for the hosts of the next game version, learns the newest
// remote game version on the way, and tells the main window which pre-download page to show:
// nothing, an offer with its size, or a finished pre-download. It never downloads files itself
// and fails silently: at most it shows the "nothing" page.
#include <utility>

#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "update/gate/reply_addresses.h"
#include "app/versions/version_map.h"
#include "app/versions/version_text.h"
#include "update/download/download_manager.h"
#include "update/download/reply_kinds.h"
#include "update/states/enter_game_state.h"
#include "update/gate/gate_requests.h"
#include "update/states/patch_names.h"
#include "update/gate/reply_text.h"
#include "update/predownload/predownload_jobs.h"
#include "update/predownload/predownload_map.h"
#include "update/download/scoped_host_lists.h"
#include "update/states/state_forwarders.h"

namespace {

enum CheckPhase : int32_t {
  kNoCheck = 0,
  kAskService = 1,
  kAskGate = 2,
  kRemoteGameMap = 3,
  kPreDownloadMap = 4,
  kPatchList = 5,
};

constexpr char kRemoteMapFile[] = "version_map.txt";
// What a failed request of the phases that go on without it reads as.
constexpr char kEmptyReply[] = "{}";

void ShowPage(int64_t page) { LauncherContext::Instance().PostToMainWindow(MSG_PREDOWNLOAD_STATE, page, 0); }

}  // namespace

void EnterGameState::StartPreDownloadCheck() {
  RequestCheckPhase(kAskService, kPreDownloadReply, DownloadManager::Instance().GateHostList, BuildPreDownloadUrl());
}

void EnterGameState::RequestCheckPhase(int32_t phase, const ReplyKind& kind, const std::vector<std::string>& hosts,
                                       const std::string& path) {
  DownloadManager& manager = DownloadManager::Instance();
  // Each request leaves the manager's host lists as it found them: a running pre-download
  // keeps its own hosts for its retries.
  ScopedHostLists keepHosts(manager);
  manager.ActiveHostList = hosts;
  checkPhase = phase;
  const uint64_t repliesBefore = checkReplies_;
  manager.DownloadMemory(path, "", kind, ForwardRequestDone, kEnterGameStateId);
  // A manager that is stopping gives no answer: the check ends instead of blocking the timers.
  if (checkReplies_ == repliesBefore) checkPhase = kNoCheck;
}

void EnterGameState::OnRequestDone(int code, std::string, const char* data, int size, std::string) {
  ++checkReplies_;
  const std::string reply = code < 0 ? std::string(kEmptyReply) : ReplyText(data, size);
  const int32_t phase = checkPhase;
  checkPhase = kNoCheck;
  if (code < 0 && phase != kAskService && phase != kPatchList) return;
  switch (phase) {
    case kAskService:
      OnPreDownloadInfo(reply);
      return;
    case kAskGate:
      OnCheckGateReply(reply);
      return;
    case kRemoteGameMap:
      OnRemoteGameMap(reply);
      return;
    case kPreDownloadMap:
      OnPreDownloadMap(reply);
      return;
    case kPatchList:
      OnPreDownloadPatchList(reply);
      return;
    default:
      return;
  }
}

void EnterGameState::OnPreDownloadInfo(const std::string& reply) {
  std::string error;
  // An unusable reply leaves the list empty: the gate's hosts are the fallback.
  ParsePreDownloadReply(reply, preDownloadHosts, error);
  RequestCheckPhase(kAskGate, kGateReply, DownloadManager::Instance().GateHostList, BuildGateUrl());
}

void EnterGameState::OnCheckGateReply(const std::string& reply) {
  std::vector<std::string> gatePreDownloadHosts;
  std::string error;
  if (!ParseGateDlcAddresses(reply, downloadHosts, gatePreDownloadHosts, error, preDownloadHosts.empty())) return;
  if (preDownloadHosts.empty()) preDownloadHosts = gatePreDownloadHosts;
  DownloadManager& manager = DownloadManager::Instance();
  ScopedHostLists keepHosts(manager);
  manager.SetSecondaryHosts(downloadHosts);
  RequestCheckPhase(kRemoteGameMap, kVersionMapReply, manager.DlcHostList, kRemoteMapFile);
}

void EnterGameState::OnRemoteGameMap(const std::string& reply) {
  LauncherContext& context = LauncherContext::Instance();
  // The newest game map comes in either shape; only its version is wanted here.
  VersionMap remote;
  std::string version;
  std::string error;
  if (!ReadPreDownloadMap(reply, remote, version, error) || version.empty()) return;
  context.remoteGameVersion.Set(version);
  if (context.IsGameUpdateAvailable()) context.PostToMainWindow(MSG_REFRESH_GAME_BUTTON, 0, 0);

  if (context.preDownloadState || context.preDownloadPausedByUser) return;
  if (!context.preDownloadFolders.empty() && context.PrunePreDownloadFolders() <= 0) ShowPage(kPreDownloadPageNothing);
  if (preDownloadHosts.empty()) {
    ShowPage(kPreDownloadPageNothing);
    return;
  }
  DownloadManager& manager = DownloadManager::Instance();
  ScopedHostLists keepHosts(manager);
  manager.SetSecondaryHosts(preDownloadHosts);
  RequestCheckPhase(kPreDownloadMap, kVersionMapReply, manager.DlcHostList, kRemoteMapFile);
}

void EnterGameState::OnPreDownloadMap(const std::string& reply) {
  LauncherContext& context = LauncherContext::Instance();
  VersionMap& remote = context.versionMaps[kRemotePreDownloadVersionKey];
  remote.clear();
  std::string version;
  std::string error;
  if (!ReadPreDownloadMap(reply, remote, version, error) || version.empty()) return;
  // The version names the pre-download's folder: a text that could name another path is no offer.
  if (!IsVersionFolderName(version)) {
    ShowPage(kPreDownloadPageNothing);
    return;
  }
  context.preDownloadVersion.Set(version);
  if (ComparePreDownloadVersion(version, context.localGameVersion.Get(), context.remoteGameVersion.Get()) != 1) {
    ShowPage(kPreDownloadPageNothing);
    return;
  }
  if (context.patchOption <= 0) {
    DecidePreDownloadOffer();
    return;
  }
  DownloadManager& manager = DownloadManager::Instance();
  ScopedHostLists keepHosts(manager);
  manager.SetSecondaryHosts(preDownloadHosts);
  RequestCheckPhase(kPatchList, kPatchListReply, manager.DlcHostList, BuildPatchUrl(*this, kPatchListFile));
}

void EnterGameState::OnPreDownloadPatchList(const std::string& reply) {
  VersionMap& patches = LauncherContext::Instance().versionMaps[kPreDownloadPatchVersionKey];
  patches.clear();
  // A list that does not parse leaves the whole-file sizes.
  std::string error;
  ParseVersionMapJson(reply, patches, error);
  DecidePreDownloadOffer();
}

void EnterGameState::DecidePreDownloadOffer() {
  LauncherContext& context = LauncherContext::Instance();
  const int32_t verdict = context.VerifyPreDownloadedVersion();
  if (verdict < 0) {
    ShowPage(kPreDownloadPageNothing);
    return;
  }
  if (verdict == 0) {
    ShowPage(kPreDownloadPageComplete);
    return;
  }
  if (context.preDownloadResume) {
    context.StartPreDownload();
    return;
  }
  if (!context.LoadLocalGameVersionMap()) {
    ShowPage(kPreDownloadPageNothing);
    return;
  }
  // Compared on a copy: the comparison leaves only what the installed map lacks in it.
  VersionMap local = context.versionMaps[kLocalGameVersionKey];
  VersionMap& update = context.versionMaps[kUpdatePreDownloadVersionKey];
  update.clear();
  std::vector<std::string> onlyLocal;
  DiffVersionMaps(local, context.versionMaps[kRemotePreDownloadVersionKey], update, onlyLocal);
  if (update.empty()) {
    ShowPage(kPreDownloadPageComplete);
    return;
  }
  // The size of the jobs the pre-download would run: each missing content once, as a patch when
  // the list has one. A list the pre-download would refuse is no offer.
  const VersionMap& patches = context.versionMaps[kPreDownloadPatchVersionKey];
  std::vector<PreDownloadJob> jobs;
  std::string badPath;
  auto patchUrlOf = [this](const std::string& name) { return BuildPatchUrl(*this, name); };
  if (!BuildPreDownloadJobs(update, patches, context.patchOption > 0 && !patches.empty(), PatchFileSuffix(mode),
                            patchUrlOf, "", jobs, badPath)) {
    ShowPage(kPreDownloadPageNothing);
    return;
  }
  int64_t total = 0;
  for (const PreDownloadJob& job : jobs) total += job.job.size;
  context.preDownloadTotalSize = total;
  ShowPage(kPreDownloadPageOffer);
}

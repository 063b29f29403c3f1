/*
 * Works through the pre-download phase by phase on the update ticks. OnUpdate starts a phase when
 * status is positive; a request is answered before its call returns, and OnRequestDone either
 * picks the next phase with Go or leaves status at -1 with the phase at kEnd, which the next tick
 * turns into ShowFailure. While files download, status stays 0, their answers only count down, and
 * each tick polls FinishPreDownload. The maps, the version and the resume flag live in
 * LauncherContext, so they outlast this state, which removes itself at the end.
 */
#include "update/predownload/predownload_state.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <utility>

#include "app/files/file_util.h"
#include "app/game/game_launch.h"
#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "update/gate/reply_addresses.h"
#include "app/versions/version_map.h"
#include "app/versions/version_text.h"
#include "app/files/working_folders.h"
#include "runtime/thread_registry.h"
#include "ui/core/text_util.h"
#include "update/apply/apply_paths.h"
#include "update/states/awaited_downloads.h"
#include "update/download/download_manager.h"
#include "update/download/reply_kinds.h"
#include "update/states/disk_failure.h"
#include "update/states/error_texts.h"
#include "update/gate/gate_requests.h"
#include "update/states/patch_names.h"
#include "update/gate/reply_text.h"
#include "update/predownload/predownload_jobs.h"
#include "update/predownload/predownload_map.h"
#include "update/states/state_forwarders.h"

namespace {

constexpr char kPatchProbeName[] = "TOLV.exe.patch";
constexpr char kRemoteMapFile[] = "version_map.txt";

// Phases told to the game.
constexpr int64_t kGameDownloading = 3;
constexpr int64_t kGameFinished = 4;

// Atomic, so two states get different serials whichever threads build them; the first gets 1.
std::atomic<uint64_t> nextSerial{1};

// The language text of a key in UTF-8; the key itself without a language table.
std::string LanguageText(const wchar_t* key) {
  UiHooks hooks = LauncherContext::Instance().GetUiHooks();
  std::wstring text = hooks.languageString ? hooks.languageString(key) : std::wstring(key);
  std::string utf8;
  ui::TextUtil::WideToUtf8(text, utf8);
  return utf8;
}

// Why a version may not be pre-downloaded, as the player reads it.
std::string VersionRefusal(int verdict) {
  switch (verdict) {
    case -7:
      return LanguageText(L"STRING_ERROR_DLC_OUTDATED");
    case -6:
      return LanguageText(L"STRING_ERROR_DLC_LAST");
    case -5:
      return LanguageText(L"STRING_ERROR_DLC_FIRST");
    default:
      // The verdict stays readable in the text: a version that is no valid folder name arrives as
      // -2 and gives "PreDlc check failed:-2".
      return "PreDlc check failed:" + std::to_string(verdict);
  }
}

// Removes the pre-download state with that serial, if it is still the one.
void RemovePreDownloadState(uint64_t serial) {
  LauncherContext& context = LauncherContext::Instance();
  // The cast gives null both when no state is left and when it is of another type, so a late
  // answer then does nothing.
  auto* state = dynamic_cast<PreDownloadState*>(context.preDownloadState.get());
  if (state && state->serial() == serial) context.StopPreDownload(true);
}

}  // namespace

PreDownloadState::PreDownloadState() : State(), serial_(nextSerial++) {}

PreDownloadState::~PreDownloadState() = default;

int PreDownloadState::GetId() { return kPreDownloadStateId; }

// Copies the phase to the context as well, for readers outside this state; status is left alone,
// so a caller that ends in kEnd needs a negative status too.
void PreDownloadState::SetPhase(int32_t next) {
  phase = next;
  LauncherContext::Instance().preDownloadPhase = next;
}

// The phase number doubles as the go flag: Go(kFetchMap) sets status to 3 and the next tick starts
// the map request, while Go(kIdle) sets 0 and starts nothing.
void PreDownloadState::Go(int32_t next) {
  SetPhase(next);
  status = next;
}

void PreDownloadState::OnEnter(State*) {
  mode = kGamePass;
  const std::string root = GetPreDownloadFolderA();
  if (!IsDirectoryA(root)) MakeDirectoryPathA(root);
  filesToFetch = false;
  Go(kAskService);
  LauncherContext::Instance().PostToMainWindow(MSG_PREDOWNLOAD_STATE, kPreDownloadPageRunning, 0);
}

void PreDownloadState::OnUpdate() {
  if (status > 0) {
    StartPhase();
    return;
  }
  if (status < 0 && phase == kEnd) {
    ShowFailure();
    return;
  }
  if (status == 0 && phase == kDownload) FinishPreDownload();
}

void PreDownloadState::StartPhase() {
  DownloadManager& manager = DownloadManager::Instance();
  switch (phase) {
    case kAskService:
      // Cleared before the request, as in the phases below: the answer comes inside the call and
      // may already have set the next go flag, which clearing afterwards would wipe, leaving the
      // state stuck.
      status = 0;
      Request(manager.GateHostList, BuildPreDownloadUrl(), kPreDownloadReply);
      return;
    case kAskGate:
      status = 0;
      Request(manager.GateHostList, BuildGateUrl(), kGateReply);
      return;
    case kFetchMap:
      status = 0;
      Request(hosts_, kRemoteMapFile, kVersionMapReply);
      return;
    case kFetchPatches:
      status = 0;
      Request(hosts_, BuildPatchUrl(*this, kPatchListFile), kPatchListReply);
      return;
    case kDownload:
      // Status stays at 5 until the probe's answer sets it to 0 or -1; a 0 set here would look
      // like running downloads to OnUpdate.
      Probe();
      return;
    case kConclude:
      Conclude();
      return;
    default:
      return;
  }
}

void PreDownloadState::Request(const std::vector<std::string>& hosts, const std::string& path,
                               const ReplyKind& kind) {
  DownloadManager& manager = DownloadManager::Instance();
  manager.ActiveHostList = hosts;
  // OnRequestDone sets this flag inside DownloadMemory. If it is still false afterwards, nobody
  // answered, and the failure is reported here so that the phase cannot wait forever.
  answered_ = false;
  manager.DownloadMemory(path, "", kind, ForwardPreDownloadRequestDone, kPreDownloadStateId);
  if (!answered_) OnRequestDone(-1, path, nullptr, 0, "no answer");
}

void PreDownloadState::OnRequestDone(int code, std::string url, const char* data, int size, std::string error) {
  answered_ = true;
  // Failure is the default: only a Go below makes status positive again, and a branch that gives
  // up just has to set kEnd.
  status = -1;
  switch (phase) {
    case kAskService: {
      std::vector<std::string> hosts;
      std::string parseError;
      // A failed request, an unreadable reply and an empty host list are all treated alike: the
      // gate is asked next, and no error is shown.
      if (code >= 0 && ParsePreDownloadReply(ReplyText(data, size), hosts, parseError) && !hosts.empty()) {
        DownloadManager& manager = DownloadManager::Instance();
        manager.SetSecondaryHosts(hosts);
        hosts_ = manager.DlcHostList;
        Go(kFetchMap);
        return;
      }
      Go(kAskGate);
      return;
    }
    case kAskGate:
      if (code < 0) return FailRequest(code, error, std::move(url));
      OnGateReply(ReplyText(data, size));
      return;
    case kFetchMap:
      if (code < 0) return FailRequest(code, error, std::move(url));
      OnPreDownloadMap(ReplyText(data, size));
      return;
    case kFetchPatches:
      // The patch list is optional. After a failed request the map is still empty, as
      // OnPreDownloadMap left it, so StartPreDownloadFiles builds the jobs without patching.
      if (code >= 0) {
        // A list that does not parse is no list: the files are fetched whole.
        std::string parseError;
        ParseVersionMapJson(ReplyText(data, size), LauncherContext::Instance().versionMaps[kPreDownloadPatchVersionKey],
                            parseError);
      }
      Go(kDownload);
      return;
    default:
      SetPhase(kEnd);
      errorText = "PreDlc Request:7 Failed: unknown";
      errorDetail = std::move(url);
      return;
  }
}

// Leaves status alone and relies on the -1 that OnRequestDone has set; without it OnUpdate would
// never reach ShowFailure.
void PreDownloadState::FailRequest(int32_t code, const std::string& error, std::string url) {
  SetPhase(kEnd);
  errorCode = code;
  errorText = "PreDlc Request:7 Failed:" + error;
  errorDetail = std::move(url);
}

void PreDownloadState::OnGateReply(const std::string& reply) {
  std::vector<std::string> downloadHosts;
  std::vector<std::string> preDownloadHosts;
  std::string error;
  if (!ParseGateDlcAddresses(reply, downloadHosts, preDownloadHosts, error, true)) {
    Fail(0, "PreDlc parse gate dlcAddr Failed:" + error, reply);
    return;
  }
  if (preDownloadHosts.empty()) {
    // Nothing is offered anywhere: a silent end.
    SetPhase(kEnd);
    // An empty text is the sign for ShowFailure to remove the state without an error box.
    errorText.clear();
    return;
  }
  DownloadManager& manager = DownloadManager::Instance();
  manager.SetSecondaryHosts(preDownloadHosts);
  hosts_ = manager.DlcHostList;
  Go(kFetchMap);
}

void PreDownloadState::OnPreDownloadMap(const std::string& reply) {
  LauncherContext& context = LauncherContext::Instance();
  VersionMap& remote = context.versionMaps[kRemotePreDownloadVersionKey];
  // Cleared first because a failed read does not touch the map, and entries of an earlier run
  // would otherwise remain.
  remote.clear();
  std::string version;
  std::string error;
  if (!ReadPreDownloadMap(reply, remote, version, error)) {
    Fail(0, "PreDlc parse remote Failed: :" + error, reply);
    return;
  }
  // The version names a folder: a text that is not a plain version is refused like a malformed one.
  const int verdict = IsVersionFolderName(version)
                          ? ComparePreDownloadVersion(version, context.localGameVersion.Get(),
                                                      context.remoteGameVersion.Get())
                          : -2;
  // Only 1 lets the version through; every other verdict, 0 included, ends the run with a message.
  if (verdict != 1) {
    Fail(0, VersionRefusal(verdict), "");
    return;
  }
  // Set before VersionFolder is called, which builds its path from this value.
  context.preDownloadVersion.Set(version);
  const std::string folder = VersionFolder();
  if (!IsDirectoryA(folder)) MakeDirectoryPathA(folder);
  // The unfinished map is how the launcher remembers a pre-download under way: none is started
  // that it could not remember.
  const std::string unfinished = folder + "\\" + kTmpPreDownloadVersionMapFile;
  if (context.preDownloadResume && !WriteTextFileA(unfinished, reply)) {
    FailToSave(unfinished, GetLastError());
    return;
  }

  VersionMap& update = context.versionMaps[kUpdatePreDownloadVersionKey];
  update.clear();
  // The installed map is compared on a copy: the comparison leaves only what it lacks in it.
  VersionMap local;
  if (!context.LoadLocalGameVersionMap()) {
    // Without the installed map nothing can be compared; "complete" would be a false report.
    SetPhase(kEnd);
    errorText.clear();
    return;
  }
  // Copied only after the load has succeeded, so the comparison sees the installed files and the
  // context's own map keeps its entries.
  local = context.versionMaps[kLocalGameVersionKey];
  std::vector<std::string> onlyLocal;
  DiffVersionMaps(local, remote, update, onlyLocal);
  if (update.empty()) {
    // On false the failure is already recorded; going on to kConclude would overwrite it and
    // report a complete pre-download.
    if (context.preDownloadResume && !MarkVersionComplete()) return;
    Go(kConclude);
    return;
  }
  filesToFetch = true;
  // A run that only checks stops here: with filesToFetch set, Conclude shows the offer page
  // instead of the complete one.
  if (!context.preDownloadResume) {
    Go(kConclude);
    return;
  }
  context.versionMaps[kPreDownloadPatchVersionKey].clear();
  // Patches need an installed version to start from. With patchOption 1 but an empty local
  // version, the patch list is skipped and the download phase follows at once.
  const bool patchBase = context.patchOption > 0 && !context.localGameVersion.Get().empty();
  Go(patchBase ? kFetchPatches : kDownload);
}

void PreDownloadState::Probe() {
  DownloadManager& manager = DownloadManager::Instance();
  manager.ActiveHostList = hosts_;
  answered_ = false;
  const std::string probe = BuildPatchUrl(*this, kPatchProbeName);
  manager.ProbeUrl(probe, "", ForwardPreDownloadProbeDone, kPreDownloadStateId);
  if (!answered_) OnProbeDone(-1, probe, false, "Probe Failed");
}

void PreDownloadState::OnProbeDone(int code, std::string url, bool found, std::string error) {
  answered_ = true;
  if (code >= 0) {
    // A missing probe file is an answer, not a failure: it only switches the patch extension, and
    // it does so before the jobs and their patch URLs are built.
    useDiffPatchExtension = !found;
    StartPreDownloadFiles();
    return;
  }
  // A failure recorded earlier keeps its text; a later probe error does not replace it.
  if (status >= 0) Fail(code, std::move(error), std::move(url));
}

void PreDownloadState::StartPreDownloadFiles() {
  LauncherContext& context = LauncherContext::Instance();
  DownloadManager& manager = DownloadManager::Instance();
  manager.ActiveHostList = hosts_;
  manager.CancelAll(1, GetOrCreateWeakFlag());
  // Set before the first job starts, because a job can fail inside DownloadFile and its -1 must
  // survive the loop.
  status = 0;
  manager.ResetSpeedStats();
  const VersionMap& update = context.versionMaps[kUpdatePreDownloadVersionKey];
  const VersionMap& patches = context.versionMaps[kPreDownloadPatchVersionKey];
  const bool patching = context.patchOption > 0 && !patches.empty();

  std::vector<PreDownloadJob> jobs;
  std::string badPath;
  auto patchUrlOf = [this](const std::string& name) { return BuildPatchUrl(*this, name); };
  if (!BuildPreDownloadJobs(update, patches, patching, PatchFileSuffix(mode), patchUrlOf, VersionFolder(), jobs,
                            badPath)) {
    Fail(0, "Invalid file path", badPath);
    return;
  }
  // The count and the awaited URLs are complete before any download starts, since answers can
  // arrive during the loop. With three jobs of which one is already on disk, the count drops from
  // 3 to 2 before the loop ends. The multiset keeps two jobs with the same URL path as two
  // entries.
  filesOutstanding = static_cast<int32_t>(jobs.size());
  outstanding_.clear();
  for (const PreDownloadJob& job : jobs) outstanding_.insert(job.job.urlPath);
  int64_t total = 0;
  for (const PreDownloadJob& job : jobs) {
    total += job.job.size;
    // A file already complete in the folder answers inside this call.
    manager.DownloadFile(job.job.urlPath, job.destination, job.job.md5, job.job.size,
                         ForwardPreDownloadFileDownloaded, ForwardPreDownloadSpeed, kPreDownloadStateId, 0, 0,
                         GetOrCreateWeakFlag());
    // A job failed inside the call: the remaining ones are not started, and ShowFailure cancels
    // those under way.
    if (status < 0) return;
  }
  manager.totalBytes = total;
  manager.startTick = GetTickCount();
  context.PostToMainWindow(MSG_DOWNLOAD_PROGRESS, total, manager.doneBytes);
  context.PostToMainWindow(MSG_PREDOWNLOAD_STATE, kPreDownloadPageRunning, 1);
  context.PostToGameWindows(MSG_PREDOWNLOAD_PHASE, 0, kGameDownloading);
}

void PreDownloadState::OnFileDownloaded(int code, std::string url, std::string message) {
  if (status < 0) return;  // the first failure decides
  // An answer that is not awaited is dropped, so it cannot lower the count and end the download
  // early.
  if (!TakeAwaitedDownload(outstanding_, url)) return;
  if (code < 0) {
    Fail(code, std::move(message), std::move(url));
    return;
  }
  // Only counts; the next tick's FinishPreDownload notices the zero and moves on.
  --filesOutstanding;
}

void PreDownloadState::FinishPreDownload() {
  // Tested before the count, because lost jobs would hold filesOutstanding above zero for good. A
  // true result must mean that outstanding_ is not empty, as its first entry becomes the detail.
  if (LostAwaitedDownloads(outstanding_, GetOrCreateWeakFlag())) {
    Fail(kLostDownloadsCode, kLostDownloadsText, *outstanding_.begin());
    return;
  }
  if (filesOutstanding > 0) return;
  if (!MarkVersionComplete()) return;
  filesToFetch = false;
  Go(kConclude);
  DownloadManager::Instance().ReportSpeed("done");
}

bool PreDownloadState::MarkVersionComplete() {
  const std::string folder = VersionFolder();
  const std::string unfinished = folder + "\\" + kTmpPreDownloadVersionMapFile;
  // Without an unfinished map there is nothing to rename, which counts as success.
  if (!FileExistsA(unfinished)) return true;
  const std::string finished = folder + "\\" + kPreDownloadVersionMapFile;
  if (MoveFileExA(unfinished.c_str(), finished.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) return true;
  // Not finished as far as the next start can tell: the unfinished map stays, so the panel offers
  // to continue, and the next run finds the files in place and marks the version again.
  FailToSave(finished, GetLastError());
  return false;
}

void PreDownloadState::FailToSave(const std::string& path, uint32_t error) {
  std::string folder, name;
  SplitPathA(path, folder, name);
  Fail(0, kSaveFailedText, name);
  // Assigned after Fail, which sets failedFolder from the text and would overwrite this one.
  failedFolder = DiskFailureFolder(WidePathOf(path), error);
}

void PreDownloadState::Conclude() {
  LauncherContext& context = LauncherContext::Instance();
  Go(kIdle);
  if (filesToFetch) {
    context.PostToMainWindow(MSG_PREDOWNLOAD_STATE, kPreDownloadPageOffer, 0);
  } else {
    const std::string version = context.preDownloadVersion.Get();
    std::vector<std::string>& folders = context.preDownloadFolders;
    // A version completed again in the same session is listed once.
    if (std::find(folders.begin(), folders.end(), version) == folders.end()) folders.push_back(version);
    context.PostToMainWindow(MSG_PREDOWNLOAD_STATE, kPreDownloadPageComplete, 0);
    context.PostToGameWindows(MSG_PREDOWNLOAD_PHASE, 0, kGameFinished);
  }
  // Cleared before the state goes, so the next run only checks unless the flag is set again.
  // RemoveNow comes last because it can destroy this object.
  context.preDownloadResume = false;
  RemoveNow();
}

void PreDownloadState::ShowFailure() {
  LauncherContext& context = LauncherContext::Instance();
  // With the phase idle and status still -1, no branch of OnUpdate matches, so the error box
  // appears once while the state waits for its answer.
  SetPhase(kIdle);
  // The other jobs of a failed download stop with it (their resume files stay).
  if (!outstanding_.empty()) DownloadManager::Instance().CancelAll(1, GetOrCreateWeakFlag());
  outstanding_.clear();
  context.PostToMainWindow(MSG_PREDOWNLOAD_STATE, kPreDownloadPageNothing, 0);
  context.preDownloadResume = false;
  if (errorText.empty()) {
    RemoveNow();
    return;
  }
  // The callback holds the serial rather than this, since the state may be gone by the time the
  // player answers; the removal itself is posted to the worker thread.
  const uint64_t serial = serial_;
  ShowUpdateError(L"", L"STRING_CONFIRM", [serial](bool) {
    nbase::PostTaskToThread(kWorkerThreadId, [serial] { RemovePreDownloadState(serial); });
  });
}

void PreDownloadState::RemoveNow() { LauncherContext::Instance().StopPreDownload(true); }

void PreDownloadState::Fail(int32_t code, std::string text, std::string detail) {
  status = -1;
  SetPhase(kEnd);
  errorCode = code;
  failedFolder = DiskFailureFolderOf(text);
  // A reply of any size may be what failed: its first line names it.
  errorText = BoundedErrorText(text);
  errorDetail = FirstLineOf(detail);
}

void PreDownloadState::OnExit(State*) {
  // Looks at the phase before SetPhase resets it; the other way round, running downloads would
  // never be cancelled here.
  if (phase == kDownload) DownloadManager::Instance().CancelAll(1, GetOrCreateWeakFlag());
  SetPhase(kIdle);
  filesOutstanding = 0;
  status = 0;
  outstanding_.clear();
}

void PreDownloadState::OnSpeed(double bytesPerSecond) { DownloadManager::Instance().AddSpeedSample(bytesPerSecond); }

std::string PreDownloadState::VersionFolder() const {
  // Valid once OnPreDownloadMap has stored a version; with an empty one this is the pre-download
  // root itself.
  return NormalizeFolderPathA(GetPreDownloadFolderA(), true) + LauncherContext::Instance().preDownloadVersion.Get();
}

/*
 * Fetches the files of a pass through the download manager and moves on to the apply state once
 * the requested jobs have answered. A game pass first probes for a patch file, and the answer
 * picks the patch extension before the job list is built; a launcher pass builds the list straight
 * away. Answers only update counters or record a failure, and OnUpdate alone changes state, so a
 * failure raised inside a download call takes effect on the next tick. A status of 0 means under
 * way, a negative one failed.
 */
#include "update/states/download_files_state.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "app/files/file_util.h"
#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "app/versions/version_map.h"
#include "app/files/working_folders.h"
#include "update/apply/apply_paths.h"
#include "update/states/awaited_downloads.h"
#include "update/states/disk_failure.h"
#include "update/states/download_jobs.h"
#include "update/download/download_manager.h"
#include "update/states/patch_names.h"
#include "update/predownload/predownload_reuse.h"
#include "update/states/state_forwarders.h"

namespace {

constexpr char kPatchProbeName[] = "TOLV.exe.patch";

// What the player is told when the pre-download of this very version never finished.
void ShowUnfinishedPreDownloadNotice(LauncherContext& context) {
  context.ShowMessageBoxAsync(
      nullptr, L"STRING_ERROR_NOTICE", L"STRING_ERROR_DLC_CLOSE", L"", L"STRING_CONFIRM",
      [](int) { LauncherContext::Instance().PostToMainWindow(MSG_PREDOWNLOAD_STATE, 0, 0); }, false);
}

}  // namespace

DownloadFilesState::DownloadFilesState(UpdateMode mode, DownloadSuccessors successors)
    : State(mode), successors_(std::move(successors)) {}

DownloadFilesState::~DownloadFilesState() = default;

int DownloadFilesState::GetId() { return kDownloadFilesStateId; }

void DownloadFilesState::OnEnter(State*) {
  status = 0;
  if (mode == kLauncherPass) {
    BuildDownloadList();
    return;
  }
  if (!HasDownloadHosts()) return;
  DownloadManager& manager = DownloadManager::Instance();
  manager.ActiveHostList = manager.DlcHostList;
  const std::string probe = BuildPatchUrl(*this, kPatchProbeName);
  manager.ProbeUrl(probe, "", ForwardProbeDone, kDownloadFilesStateId);
  // The answer comes inside the call; a manager that is stopping gives none.
  if (!listBuilt_ && status == 0) Fail(-1, "Probe Failed", probe);
}

void DownloadFilesState::OnProbeDone(int code, std::string url, bool found, std::string error) {
  if (code < 0) {
    Fail(code, std::move(error), std::move(url));
    return;
  }
  // A probe that finds nothing is an answer, not a failure: it only switches the patch extension,
  // which must be set before the job list builds its patch URLs.
  useDiffPatchExtension = !found;
  BuildDownloadList();
}

void DownloadFilesState::BuildDownloadList() {
  LauncherContext& context = LauncherContext::Instance();
  DownloadManager& manager = DownloadManager::Instance();
  context.PostToMainWindow(MSG_REFRESH_TEXT, 0, 0);
  const bool gamePass = mode != kLauncherPass;
  const VersionMap& update = context.versionMaps[gamePass ? kUpdateGameVersionKey : kUpdateLauncherVersionKey];
  const VersionMap& patches = context.versionMaps[gamePass ? kGamePatchVersionKey : kLauncherPatchVersionKey];
  status = 0;
  if (!HasDownloadHosts()) return;

  std::vector<DownloadJob> jobs;
  std::string badPath;
  // An empty patch map means whole files, even with patches switched on; the version check clears
  // that map, so it stays empty unless a patch list has filled it since.
  const bool patching = context.patchOption > 0 && !patches.empty();
  auto patchUrlOf = [this](const std::string& name) { return BuildPatchUrl(*this, name); };
  if (!BuildDownloadJobs(update, patches, patching, PatchFileSuffix(mode), patchUrlOf, jobs, badPath)) {
    Fail(0, "Invalid file path", badPath);
    return;
  }

  manager.ActiveHostList = manager.DlcHostList;
  // Also drops what an earlier list left running: nobody awaits it any more.
  manager.CancelAll(0, GetOrCreateWeakFlag());
  std::string reuseFolder;
  const bool reuse = gamePass && PreDownloadFolderOfUpdate(reuseFolder);
  // A temporary version map still lying in the folder marks a pre-download that did not finish;
  // its files are still tried for reuse below.
  if (reuse && FileExistsW(WidePathOf(reuseFolder + "\\" + kTmpPreDownloadVersionMapFile))) {
    ShowUnfinishedPreDownloadNotice(context);
  }
  manager.ResetSpeedStats();
  requestedCount = 0;
  finishedCount = 0;
  outstanding_.clear();

  // The working folders' texts are ASCII, so the narrow one is the UTF-8 path the manager takes.
  const std::string updateFolder = NormalizeFolderPathA(GetUpdateFolderA(), true);
  int64_t total = 0;
  for (const DownloadJob& job : jobs) {
    // A reused file is neither counted nor awaited and adds nothing to the total: with 10 jobs and
    // 4 reused, requestedCount ends at 6.
    if (reuse && ReusePreDownloadedFile(reuseFolder, updateFolder, job.localName, job.md5, context.preDlcCheck)) {
      continue;
    }
    // Counted and awaited before the call, because an answer given inside it would otherwise find
    // no matching path and be dropped.
    ++requestedCount;
    total += job.size;
    outstanding_.insert(job.urlPath);
    // A job that needs no transfer answers inside this call.
    manager.DownloadFile(job.urlPath, updateFolder + job.localName, job.md5, job.size, ForwardFileDownloaded,
                         ForwardSpeed, kDownloadFilesStateId, 0, 0, GetOrCreateWeakFlag());
    // A failure inside the call ends the list here, and the next OnUpdate acts on the negative
    // status.
    if (status < 0) return;
  }
  manager.totalBytes = total;
  manager.startTick = GetTickCount();
  context.PostToMainWindow(MSG_DOWNLOAD_PROGRESS, total, manager.doneBytes);
  // Set last, so that OnUpdate cannot take a half-built list for a finished one; with no jobs
  // requested, 0 of 0 counts as done and the pass goes on to the apply.
  listBuilt_ = true;
}

bool DownloadFilesState::HasDownloadHosts() {
  if (!DownloadManager::Instance().DlcHostList.empty()) return true;
  Fail(0, "Invalid DlcAddr", "");
  return false;
}

bool DownloadFilesState::PreDownloadFolderOfUpdate(std::string& folder) {
  // The version text comes from the update service and names a folder: it must be one name.
  const std::string version = LauncherContext::Instance().remoteGameVersion.Get();
  if (!IsSafeFileName(version)) return false;
  // A UTF-8 path, like every path handed to the download manager.
  folder = NormalizeFolderPathA(GetPreDownloadFolderA(), true) + version;
  return IsDirectoryW(WidePathOf(folder));
}

void DownloadFilesState::OnFileDownloaded(int code, std::string url, std::string message) {
  if (status < 0) return;  // the first failure decides
  if (!TakeAwaitedDownload(outstanding_, url)) return;
  if (code < 0) {
    Fail(code, std::move(message), std::move(url));
    return;
  }
  ++finishedCount;
}

void DownloadFilesState::Fail(int32_t code, std::string text, std::string detail) {
  status = -1;
  errorCode = code;
  errorText = std::move(text);
  errorDetail = std::move(detail);
  // Reads errorText, since text has been moved from by now; the folder stays empty unless the
  // message names a file with a disk error.
  failedFolder = DiskFailureFolderOf(errorText);
}

void DownloadFilesState::OnUpdate() {
  LauncherContext& context = LauncherContext::Instance();
  // Checked only while nothing has failed, so that a recorded failure is not overwritten; the
  // detail names just the first awaited path in sort order.
  if (status == 0 && LostAwaitedDownloads(outstanding_, GetOrCreateWeakFlag())) {
    Fail(kLostDownloadsCode, kLostDownloadsText, *outstanding_.begin());
  }
  if (status < 0) {
    if (mode == kLauncherPass) {
      context.ChangeState(successors_.makeEnterGameState());
    } else {
      context.ChangeState(
          WithFailedFolder(successors_.makeExceptionState(errorCode, errorText, errorDetail, true), *this));
    }
    return;
  }
  if (!listBuilt_ || finishedCount < requestedCount) return;
  DownloadManager& manager = DownloadManager::Instance();
  manager.ReportSpeed("done");
  if (mode != kLauncherPass) {
    if (context.firstInstall) {
      manager.ReportSpeedEvent("17", "download_game_finish", true);
    } else {
      manager.ReportSpeedEvent("22", "update_game_finish", true);
    }
  }
  context.ChangeState(successors_.makeApplyUpdateState(mode));
}

// With the awaited set emptied, an answer arriving after the state is left matches nothing and
// changes no counter.
void DownloadFilesState::OnExit(State*) {
  requestedCount = 0;
  finishedCount = 0;
  outstanding_.clear();
}

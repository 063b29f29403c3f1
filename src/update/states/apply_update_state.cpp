#include "update/states/apply_update_state.h"

#include <windows.h>

#include <utility>

#include "app/startup/copy_lists.h"
#include "app/files/file_util.h"
#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "app/versions/version_map.h"
#include "app/files/working_folders.h"
#include "update/apply/apply_paths.h"
#include "update/states/apply_update_services.h"
#include "update/states/disk_failure.h"
#include "update/states/error_texts.h"
#include "update/download/download_manager.h"
#include "update/apply/launcher_apply.h"
#include "update/states/patch_names.h"
#include "update/patch/patcher.h"
#include "update/states/skin_reload_continuation.h"

namespace {

constexpr char kLauncherExecutable[] = "launcher.exe";

std::map<std::string, NewFileInfo> FilesOf(const VersionMap& map) {
  std::map<std::string, NewFileInfo> files;
  for (const auto& entry : map) {
    if (entry.first != kVersionPseudoEntry) {
      files[entry.first] = NewFileInfo{entry.second.md5, entry.second.size};
    }
  }
  return files;
}

// Patching is used when the gate allows it and the pass has a patch list.
PatchSettings PatchingOf(LauncherContext& context, UpdateMode mode, const char* patchMapKey) {
  PatchSettings patching;
  const VersionMap& patches = context.versionMaps[patchMapKey];
  if (context.patchOption > 0 && !patches.empty()) {
    for (const auto& entry : patches) patching.patched.insert(entry.first);
  }
  patching.suffix = PatchFileSuffix(mode);
  patching.inMemory = context.patchOption == 1;
  return patching;
}

// Adds the files waiting in the update folder to a copy list of the self-update. "" or the
// failure entry when the list cannot be written.
std::string ListForSelfUpdate(const char* listName, const std::vector<std::string>& files) {
  if (files.empty() || AddToCopyList(listName, files)) return "";
  return std::string(" ") + listName;
}

// The downloads' folders stay behind once their files have moved on. The pre-download's folder
// is its own: a pre-download may be filling it at this moment.
void RemoveEmptyUpdateFolders() { RemoveEmptyFoldersW(GetUpdateFolderW(), {L"predownload"}); }

}  // namespace

void ReportGameUpdateApplied() {
  DownloadManager::Instance().ReportSpeedEvent("23", "apply_update_game_success", false);
}

ApplyUpdateState::ApplyUpdateState(UpdateMode mode, ApplySuccessors successors)
    : State(mode), successors_(std::move(successors)) {}

ApplyUpdateState::~ApplyUpdateState() = default;

int ApplyUpdateState::GetId() { return kApplyUpdateStateId; }

void ApplyUpdateState::OnEnter(State* previous) {
  LauncherContext& context = LauncherContext::Instance();
  context.PostToMainWindow(MSG_REFRESH_TEXT, 0, 0);
  status = 0;
  // patchCancelRequested is not cleared here: the launcher may be closing already, and its worker
  // enter this state after the stop. It is cleared when the worker starts.
  services_ = MakeLauncherApplyServices(&context);
  if (mode == kLauncherPass) {
    ApplyLauncherUpdate();
    RemoveEmptyUpdateFolders();
    return;
  }
  StartGameApply();
  context.PostToMainWindow(MSG_CHECK_PROGRESS, 0, 0);
}

void ApplyUpdateState::StartGameApply() {
  LauncherContext& context = LauncherContext::Instance();
  GameApplyPlan plan;
  plan.gameFolder = context.settings.Get().gamePath;
  plan.updateFolder = GetUpdateFolderW();
  plan.files = FilesOf(context.versionMaps[kUpdateGameVersionKey]);
  plan.files.erase(kLauncherExecutable);
  plan.patching = PatchingOf(context, kGamePass, kGamePatchVersionKey);
  plan.renamed = context.GetFileRenameMap();
  plan.version = context.remoteGameVersion.Get();
  gameApply_ = std::make_unique<GameApply>(std::move(plan), services_.get());
  gameApply_->Begin();
  filesTotal = gameApply_->filesTotal();
}

void ApplyUpdateState::OnUpdate() {
  LauncherContext& context = LauncherContext::Instance();
  if (fetchWhole_) {
    context.ChangeState(successors_.makeDownloadFilesState(mode));
    return;
  }
  if (mode != kLauncherPass) {
    if (status == 0) {
      ApplyGameUpdate();
    } else if (status < 0) {
      context.ChangeState(
          WithFailedFolder(successors_.makeExceptionState(errorCode, errorText, errorDetail, true), *this));
    } else {
      context.ChangeState(successors_.makeEnterGameState());
    }
    return;
  }
  if (status == 0) return;
  if (context.resourcesReplaced.load() != 0) {
    status = 0;  // wait for the skin reload; its continuation moves on
    ReloadSkinThenChangeState(this, successors_.makeEnterGameState);
    return;
  }
  context.ChangeState(successors_.makeEnterGameState());
}

void ApplyUpdateState::OnExit(State* next) {
  filesTotal = 0;
  gameApply_.reset();
}

void ApplyUpdateState::FetchWholeFiles(const std::vector<std::string>& failedPatches,
                                       const std::vector<std::string>& placed) {
  LauncherContext& context = LauncherContext::Instance();
  const bool launcherPass = mode == kLauncherPass;
  VersionMap& patches = context.versionMaps[launcherPass ? kLauncherPatchVersionKey : kGamePatchVersionKey];
  VersionMap& update = context.versionMaps[launcherPass ? kUpdateLauncherVersionKey : kUpdateGameVersionKey];
  for (const std::string& path : failedPatches) patches.erase(path);
  for (const std::string& path : placed) update.erase(path);
  fetchWhole_ = true;
}

void ApplyUpdateState::ApplyGameUpdate() {
  const int32_t result = gameApply_->RunSlice();
  if (result == 2) {
    // The files in place are in the apply list too, which the next apply reads.
    FetchWholeFiles(gameApply_->fetchWhole(), gameApply_->appliedFiles());
    return;
  }
  if (result != 0) RemoveEmptyUpdateFolders();
  if (result < 0) {
    errorText = gameApply_->errorText();
    errorDetail = BoundedErrorText(gameApply_->errorDetail());
    failedFolder = DiskFailureFolder(gameApply_->firstFailedFile(), gameApply_->firstFailedError());
    status = -1;
  } else if (result > 0) {
    LauncherContext& context = LauncherContext::Instance();
    context.ReadGameVersion();
    if (!context.firstInstall.load() && successors_.reportGameApplied) {
      successors_.reportGameApplied();
    }
    status = 1;
  }
}

void ApplyUpdateState::ApplyLauncherUpdate() {
  LauncherContext& context = LauncherContext::Instance();
  context.launcherUpdatePending = false;
  context.browserFilesUpdated = false;
  context.fontsUpdated = false;
  // The copy lists are not deleted here: entries that an earlier self-update could not copy wait
  // in them for the next one, and this pass only adds to them.

  LauncherApplyPlan plan;
  plan.launcherFolder = L".";
  plan.updateFolder = GetUpdateFolderW();
  plan.files = FilesOf(context.versionMaps[kUpdateLauncherVersionKey]);
  plan.patching = PatchingOf(context, kLauncherPass, kLauncherPatchVersionKey);
  const LauncherApplyResult result = ApplyLauncherFiles(plan, services_.get());
  if (!result.fetchWhole.empty()) {
    // Applied again once those are in: what waits in the update folder is listed then.
    if (result.resourcesReplaced) context.resourcesReplaced = 1;
    FetchWholeFiles(result.fetchWhole, result.placed);
    return;
  }

  // Files that wait in the update folder are handed to the self-update even when others failed.
  if (result.launcherWaiting) {
    context.launcherUpdatePending = true;
    context.launcherUpdateNoticePending = true;
  }
  if (!result.browserFiles.empty()) context.browserFilesUpdated = true;
  if (!result.fontFiles.empty()) context.fontsUpdated = true;
  if (result.resourcesReplaced) context.resourcesReplaced = 1;

  std::string failures = result.failures;
  if (failures.empty()) {
    const uint32_t error = CommitVersionMap(JoinPath(L".", kLauncherTemporaryMapName),
                                            JoinPath(L".", kLauncherVersionMapName));
    if (error != 0) {
      failures = " " + FailedFileEntry(kLauncherVersionMapFile, error);
    } else {
      context.ReadLauncherVersion();
      failures = ListForSelfUpdate(kCefCopyListName, result.browserFiles) +
                 ListForSelfUpdate(kFontCopyListName, result.fontFiles);
    }
  }
  if (!failures.empty()) {
    errorText = kApplyFailedText;
    errorDetail = BoundedErrorText(failures);
    status = -1;
    return;
  }
  for (const std::wstring& patch : result.patchFiles) DeleteFileW(patch.c_str());
  status = 1;
}

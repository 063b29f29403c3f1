#include "update/states/check_version_state.h"

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "app/records/apply_list.h"
#include "app/files/file_util.h"
#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "app/files/working_folders.h"
#include "runtime/step_points.h"
#include "runtime/thread_registry.h"
#include "update/apply/apply_file.h"
#include "update/apply/apply_paths.h"
#include "update/states/apply_update_services.h"
#include "update/states/disk_failure.h"
#include "update/states/pass_map_paths.h"
#include "update/states/patch_names.h"
#include "update/states/skin_reload_continuation.h"

namespace {

constexpr char kSkinArchive[] = "resources.zip";
// The game map may list the launcher's executable; the game pass leaves it alone, and what waits
// under its name in the update folder is the launcher pass's self-update.
constexpr char kLauncherExecutable[] = "launcher.exe";

std::string ApplyListPath() { return NormalizeFolderPathA(GetUpdateFolderA(), true) + "apply_list.txt"; }

// A file in place already has no use for what the update folder still holds for it: a patch whose
// apply a kill cut short before it was deleted, say. The next pass would never touch it again.
void DiscardLeftoversOfFiles(const std::vector<std::string>& files) {
  const std::wstring updateFolder = GetUpdateFolderW();
  const std::vector<std::wstring> suffixes = {WidePathOf(kPatchSuffix), WidePathOf(kDiffPatchSuffix)};
  for (const std::string& path : files) {
    std::wstring relative;
    if (path == kLauncherExecutable || !ResolveMapPath(path, &relative)) continue;
    DiscardLeftoversOf(JoinPath(updateFolder, relative), suffixes);
  }
}

// What follows a check that found files to fetch: the patch list when patches may be used and
// there is an installed version to patch from, else the downloads.
std::function<std::unique_ptr<State>()> NextAfterCheck(const CheckSuccessors& successors, UpdateMode mode,
                                                        std::string patchBase) {
  PassStateMaker makeRequestPatchState = successors.makeRequestPatchState;
  PassStateMaker makeDownloadFilesState = successors.makeDownloadFilesState;
  return [makeRequestPatchState, makeDownloadFilesState, mode, patchBase] {
    if (LauncherContext::Instance().patchOption > 0 && !patchBase.empty()) return makeRequestPatchState(mode);
    return makeDownloadFilesState(mode);
  };
}

}  // namespace

CheckVersionState::CheckVersionState(UpdateMode mode, CheckSuccessors successors)
    : State(mode), successors_(std::move(successors)) {}

CheckVersionState::~CheckVersionState() = default;

int CheckVersionState::GetId() { return kCheckVersionStateId; }

void CheckVersionState::OnEnter(State*) {
  LauncherContext& context = LauncherContext::Instance();
  context.PostToMainWindow(MSG_REFRESH_TEXT, 0, 0);
  const bool launcherPass = mode == kLauncherPass;
  localMapKey = launcherPass ? kLocalLauncherVersionKey : kLocalGameVersionKey;
  remoteMapKey = launcherPass ? kRemoteLauncherVersionKey : kRemoteGameVersionKey;
  updateMapKey = launcherPass ? kUpdateLauncherVersionKey : kUpdateGameVersionKey;
  tmpMapPath = TmpMapPath(mode);
  finalMapPath = FinalMapPath(mode);
  deleteList.clear();
  applyList_ = AppliedFiles();
  DiffVersionMaps(context.versionMaps[localMapKey], context.versionMaps[remoteMapKey],
                  context.versionMaps[updateMapKey], deleteList);
  context.PostToMainWindow(MSG_CHECK_PROGRESS, 0, 100);
  status = 1;
}

void CheckVersionState::OnUpdate() {
  if (status == 0) return;
  VersionMap& update = LauncherContext::Instance().versionMaps[updateMapKey];
  if (mode == kLauncherPass) {
    DeleteDroppedSkinArchive();
  } else {
    SkipFilesAlreadyApplied(update);
  }
  if (!update.empty()) {
    GoOnToDownloads();
    return;
  }
  if (!CommitRemoteMap() && mode != kLauncherPass) {
    // Nothing is started on a game folder whose map is not written: the player is told.
    LauncherContext::Instance().ChangeState(SuccessorOfFailure(*this, successors_));
    return;
  }
  EndPass();
}

void CheckVersionState::OnExit(State*) { deleteList.clear(); }

void CheckVersionState::SkipFilesAlreadyApplied(VersionMap& update) {
  // An interrupted apply of this very version left its list behind.
  const std::string path = ApplyListPath();
  std::string version;
  std::vector<std::string> recorded;
  if (!ReadApplyList(path, version, recorded)) return;
  if (version != LauncherContext::Instance().remoteGameVersion.Get()) {
    DeleteFileA(path.c_str());
    return;
  }
  applyList_ = {version, recorded};
  // A record only says that the file was put in place once: a file still to fetch stays to fetch
  // unless it is found in place now.
  std::vector<std::string> done;
  for (const std::string& file : recorded) {
    if (!update.count(file)) done.push_back(file);
  }
  SkipFilesAlreadyInPlace(update, &done);
  // Recorded or found in place, these files are done: what the update folder holds for them goes.
  DiscardLeftoversOfFiles(done);
}

void CheckVersionState::SkipFilesAlreadyInPlace(VersionMap& update, std::vector<std::string>* dropped) {
  LauncherContext& context = LauncherContext::Instance();
  // Hashed from the folder by this pass, the local map already told which files are in place.
  if (context.localGameMapHashed) return;
  // The apply of this version was cut off: a file it had moved into place, recorded or not, is
  // recognised by its size and digest, as the apply itself would, and is not fetched again. A
  // file also kept under another name on disk is in place when both copies are.
  const std::wstring gameFolder = context.settings.Get().gamePath;
  std::map<std::wstring, std::wstring> renamed;
  for (const auto& entry : context.GetFileRenameMap()) {
    renamed[NormalizeFolderPathW(entry.first, false)] = NormalizeFolderPathW(entry.second, false);
  }
  std::unique_ptr<ApplyServices> services = MakeLauncherApplyServices(&context);
  auto inPlace = [&](const std::string& path, const NewFileInfo& info) {
    std::wstring relative;
    if (path == kVersionPseudoEntry || !ResolveMapPath(path, &relative)) return false;
    if (!FileMatches(JoinPath(gameFolder, relative), info, services.get())) return false;
    const auto onDisk = renamed.find(NormalizeFolderPathW(relative, false));
    return onDisk == renamed.end() || FileMatches(JoinPath(gameFolder, onDisk->second), info, services.get());
  };
  for (auto it = update.begin(); it != update.end();) {
    if (!inPlace(it->first, NewFileInfo{it->second.md5, it->second.size})) {
      ++it;
      continue;
    }
    dropped->push_back(it->first);
    it = update.erase(it);
  }
}

void CheckVersionState::DeleteDroppedSkinArchive() {
  for (auto it = deleteList.begin(); it != deleteList.end(); ++it) {
    if (*it != kSkinArchive) continue;
    deleteList.erase(it);
    if (FileExistsA(std::string(".\\") + kSkinArchive)) {
      DeleteFileA((std::string(".\\") + kSkinArchive).c_str());
      LauncherContext::Instance().resourcesReplaced = -1;
    }
    return;
  }
}

void CheckVersionState::GoOnToDownloads() {
  LauncherContext& context = LauncherContext::Instance();
  const bool launcherPass = mode == kLauncherPass;
  std::string patchBase = launcherPass ? context.localLauncherVersion.Get() : context.localGameVersion.Get();
  context.versionMaps[launcherPass ? kLauncherPatchVersionKey : kGamePatchVersionKey].clear();
  std::function<std::unique_ptr<State>()> makeNext = NextAfterCheck(successors_, mode, std::move(patchBase));
  if (!launcherPass) {
    auto onAnswer = [makeNext](int answer) {
      if (answer != 1) return;  // cancelled: the pass rests in the exception state
      nbase::PostTaskToThread(kWorkerThreadId, [makeNext] {
        LauncherContext& context = LauncherContext::Instance();
        // Only the pass that asked goes on; a pass started meanwhile is left alone.
        if (context.CurrentStateInfo().id != kExceptionStateId) return;
        context.updateErrorShown = false;
        context.ChangeState(makeNext());
      });
    };
    if (!context.CheckDiskSpaceForUpdate(onAnswer)) {
      // The disk-space box has asked the player already: the exception state shows nothing more.
      context.ChangeState(successors_.makeExceptionState(errorCode, errorText, errorDetail, false));
      return;
    }
  }
  context.ChangeState(makeNext());
}

bool CheckVersionState::CommitRemoteMap() {
  LauncherContext& context = LauncherContext::Instance();
  if (mode == kLauncherPass) {
    const uint32_t error = CommitVersionMap(tmpMapPath, finalMapPath);
    if (error != 0) {
      RecordCommitFailure(error);
      return false;
    }
    context.ReadLauncherVersion();
    return true;
  }
  // The list goes before the map is committed: a kill in between can never leave a list naming
  // the installed version.
  const std::string listPath = ApplyListPath();
  DeleteFileA(listPath.c_str());
  nbase::PassStep("apply list deleted");
  const uint32_t error = CommitVersionMap(tmpMapPath, finalMapPath);
  if (error != 0) {
    RecordCommitFailure(error);
    // The temporary map stays for the next pass, and the list with it.
    if (applyList_.version.empty()) return false;
    if (applyList_.files.empty()) {
      BeginApplyList(listPath, applyList_.version);
    } else {
      WriteApplyList(listPath, applyList_.version, applyList_.files);
    }
    return false;
  }
  nbase::PassStep("apply map committed");
  context.ReadGameVersion();
  return true;
}

void CheckVersionState::RecordCommitFailure(uint32_t error) {
  // The failure the apply step records when it cannot commit the same map.
  status = -1;
  errorText = kApplyFailedText;
  if (mode == kLauncherPass) {
    errorDetail = " " + FailedFileEntry(kLauncherVersionMapFile, error);
  } else {
    errorDetail = " " + FailedFileEntry(kGameVersionMapFile, error) + " ";
  }
  failedFolder = DiskFailureFolder(finalMapPath, error);
}

void CheckVersionState::EndPass() {
  LauncherContext& context = LauncherContext::Instance();
  if (context.resourcesReplaced.load() == 0) {
    context.ChangeState(successors_.makeEnterGameState());
    return;
  }
  status = 0;  // the skin is reloaded on thread 0 first
  ReloadSkinThenChangeState(this, successors_.makeEnterGameState);
}

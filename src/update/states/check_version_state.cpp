#include "update/states/check_version_state.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <set>
#include <utility>

#include "app/records/apply_list.h"
#include "app/files/file_util.h"
#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "app/files/working_folders.h"
#include "runtime/thread_registry.h"
#include "update/apply/apply_file.h"
#include "update/apply/apply_paths.h"
#include "update/states/apply_update_services.h"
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
  CommitRemoteMap();
  EndPass();
}

void CheckVersionState::OnExit(State*) { deleteList.clear(); }

void CheckVersionState::SkipFilesAlreadyApplied(VersionMap& update) {
  // An interrupted apply of this very version recorded what it had already put in place.
  const std::string path = ApplyListPath();
  std::string version;
  std::vector<std::string> applied;
  if (!ReadApplyList(path, version, applied)) return;
  if (version != LauncherContext::Instance().remoteGameVersion.Get()) {
    DeleteFileA(path.c_str());
    return;
  }
  for (const std::string& file : applied) update.erase(file);
  SkipFilesAlreadyInPlace(update, &applied);
  // Recorded or found in place, these files are done: what the update folder holds for them goes.
  DiscardLeftoversOfFiles(applied);
}

void CheckVersionState::SkipFilesAlreadyInPlace(VersionMap& update, std::vector<std::string>* dropped) {
  // The apply of this version was cut off: a file it had moved into place just before, and not
  // yet recorded, is recognised by its size and digest, as the apply itself would, and is not
  // fetched again. A file kept under another name on disk is left to the apply, which also
  // refreshes that copy.
  LauncherContext& context = LauncherContext::Instance();
  const std::wstring gameFolder = context.settings.Get().gamePath;
  std::set<std::wstring> renamed;
  for (const auto& entry : context.GetFileRenameMap()) renamed.insert(NormalizeFolderPathW(entry.first, false));
  std::unique_ptr<ApplyServices> services = MakeLauncherApplyServices(&context);
  for (auto it = update.begin(); it != update.end();) {
    std::wstring relative;
    const bool inPlace = it->first != kVersionPseudoEntry && ResolveMapPath(it->first, &relative) &&
                         !renamed.count(relative) &&
                         FileMatches(JoinPath(gameFolder, relative), NewFileInfo{it->second.md5, it->second.size},
                                     services.get());
    if (!inPlace) {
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

void CheckVersionState::CommitRemoteMap() {
  LauncherContext& context = LauncherContext::Instance();
  // A temporary map that cannot be committed stays for the next pass.
  if (CommitVersionMap(tmpMapPath, finalMapPath) != 0) return;
  if (mode == kLauncherPass) {
    context.ReadLauncherVersion();
    return;
  }
  context.ReadGameVersion();
  DeleteFileA(ApplyListPath().c_str());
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

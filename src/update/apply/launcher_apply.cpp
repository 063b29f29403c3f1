/*
 * Takes the plan's files one by one and gathers what became of each in a single result. A file
 * whose target already matches counts as placed; any other is prepared first, then copied over its
 * target or left waiting and listed by kind. One file's failure does not stop the rest, only a
 * cancel request does.
 */
#include "update/apply/launcher_apply.h"

#include <windows.h>

#include "update/apply/apply_paths.h"
#include "update/patch/patcher.h"

namespace {

bool IsFont(const std::string& path) {
  const size_t at = path.find(".ttf");
  return at != std::string::npos && at + 4 == path.size();
}

void AddFailure(LauncherApplyResult* result, const std::string& path, uint32_t number) {
  result->failures += " " + FailedFileEntry(path, number);
}

void ApplyLauncherFile(const LauncherApplyPlan& plan, const std::string& path,
                       const NewFileInfo& expected, ApplyServices* services,
                       LauncherApplyResult* result) {
  std::wstring relative;
  if (!ResolveMapPath(path, &relative)) {
    AddFailure(result, path, kApplyUnsafePath);
    return;
  }
  const std::wstring target = JoinPath(plan.launcherFolder, relative);
  if (FileMatches(target, expected, services)) {  // in place since an interrupted pass
    result->placed.push_back(path);
    return;
  }

  const NewFileJob job =
      MakeNewFileJob(plan.patching, path, JoinPath(plan.updateFolder, relative), target, expected);
  MakeParentFolders(target);
  const uint32_t number = PrepareNewFile(job, services);
  // Such a file goes into fetchWhole and not into failures, so empty failures alone do not mean
  // that every file is done.
  if (number != 0 && DiscardFailedPatch(job)) {
    result->fetchWhole.push_back(path);
    return;
  }
  if (number != 0) {
    AddFailure(result, path, number);
    return;
  }
  if (!job.patch.empty()) result->patchFiles.push_back(job.patch);

  // The first match decides: "cef/a.ttf" is listed with the browser files, not with the fonts.
  if (path == "launcher.exe") {
    result->launcherWaiting = true;
  } else if (path.compare(0, 3, "cef") == 0) {
    result->browserFiles.push_back(path);
  } else if (IsFont(path)) {
    result->fontFiles.push_back(path);
  } else if (CopyFileW(job.source.c_str(), target.c_str(), FALSE)) {
    // The source goes only after the copy succeeded; a failed copy leaves it in the update folder
    // for another try.
    DeleteFileW(job.source.c_str());
    result->placed.push_back(path);
    if (path == "resources.zip") result->resourcesReplaced = true;
  } else {
    result->failures += " " + path;
  }
}

}  // namespace

LauncherApplyResult ApplyLauncherFiles(const LauncherApplyPlan& plan, ApplyServices* services) {
  LauncherApplyResult result;
  for (const auto& file : plan.files) {
    // A closing launcher stops here; the failure keeps the version map uncommitted.
    if (patchCancelRequested.load()) {
      // Only the first file not tried is named, which is enough to make failures non-empty.
      result.failures += " " + file.first;
      break;
    }
    ApplyLauncherFile(plan, file.first, file.second, services, &result);
  }
  return result;
}

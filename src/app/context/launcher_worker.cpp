// What the context does when the worker thread starts and ends.
#include "app/files/file_util.h"
#include "app/context/launcher_context.h"
#include "app/context/launcher_downloads.h"
#include "app/files/working_folders.h"
#include "update/patch/patcher.h"

void LauncherContext::ResetVersionState() {
  if (!downloadContext_) downloadContext_ = MakeDownloadContext(this);
  InitDownloadManager(downloadContext_.get());
  patchCancelRequested = false;  // set again only when the launcher closes
  launcherUpdatePending = false;
  launcherUpdateNoticePending = true;
  browserFilesUpdated = false;
  fontsUpdated = false;
  resourcesReplaced = 0;
  languageChanged = false;
  enterGameAfterPass = false;
  for (const char* key : kVersionMapKeys) versionMaps[key].clear();
  localGameMapHashed = false;
  preDownloadFolders.clear();
  ListSubFolders(GetPreDownloadFolderA(), preDownloadFolders);
  ReadLauncherVersion();
  ReadGameVersion();
}

void LauncherContext::StopAll() {
  StopDownloadManager();
  if (currentState) {
    currentState->OnExit(nullptr);
    currentState.reset();
  }
  // The pre-download state is dropped without its exit: there is nobody left to tell.
  preDownloadState.reset();
  PublishStates();
  for (const char* key : kVersionMapKeys) versionMaps.erase(key);
}

/*
 * Keeps the pre-download pages' questions and requests to the launcher in one place, as thin calls
 * on the launcher context and the download manager. Nothing is cached: each answer is read afresh,
 * so two calls in a row may differ.
 */
#include "windows/predownload/predlc_conditions.h"

#include "app/context/launcher_context.h"
#include "app/game/game_launch.h"
#include "update/download/download_manager.h"
#include "update/predownload/predownload_state.h"
#include "update/states/state.h"

namespace predlc {

bool IsUpdateBusy(int currentStateId) { return IsPassRunning(currentStateId); }

bool IsUpdateBusy(const LauncherContext& context) { return IsUpdateBusy(context.CurrentStateInfo().id); }

bool AreTransfersPaused() { return DownloadManager::Instance().paused; }

bool IsPreDownloadFetching(const LauncherContext& context) {
  // The phase counts only while a pre-download state exists; a download phase without one gives
  // false.
  return context.HasPreDownloadState() && context.preDownloadPhase == PreDownloadState::kDownload;
}

void ShowOccupiedNotice(LauncherContext& context) {
  context.ShowMessageBoxAsync(nullptr, L"STRING_ERROR_NOTICE", L"STRING_ERROR_DLC_OCCUPIED", L"", L"STRING_CONFIRM",
                              nullptr, false);
}

void StartPreDownloadRequest(LauncherContext& context) {
  // Set before the start is requested, so the flag is already in place when the request is acted
  // on.
  context.preDownloadResume = true;
  context.StartPreDownload();
}

void PostGamePhase(LauncherContext& context, int32_t phase) {
  context.PostToGameWindows(MSG_PREDOWNLOAD_PHASE, 0, phase);
}

int LanguageIndex(const LauncherContext& context) { return context.settings.Get().languageType; }

}  // namespace predlc

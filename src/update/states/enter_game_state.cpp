/*
 * Entry resets the pre-download check and sets the periods the ticks are measured against, then
 * either offers the launcher update or starts the game, not both. Later updates take one clock
 * reading and compare it with the shared ticks. A check that waits for a reply holds back
 * everything except the content refresh, and a due launcher pass goes before a due pre-download
 * check.
 */
#include "update/states/enter_game_state.h"

#include <list>
#include <utility>

#include "app/files/file_util.h"
#include "app/game/game_launch.h"
#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "app/digest/md5.h"
#include "update/apply/apply_paths.h"
#include "update/download/download_manager.h"
#include "update/states/game_handover.h"

namespace {

constexpr uint32_t kMinute = 60000;
constexpr uint32_t kDefaultRefreshPeriod = 480 * kMinute;       // 8 h
constexpr uint32_t kDefaultLauncherCheckPeriod = 720 * kMinute;  // 12 h
constexpr uint32_t kDefaultPreDownloadBase = 30 * kMinute;

// Minutes of the gate configuration count from 1 to 99; anything else means the default.
uint32_t PeriodOf(int32_t minutes, uint32_t fallback) {
  // The range is tested before the cast, so a negative value cannot become a huge period: 30 gives
  // 1,800,000 ms, while 0, -5 and 100 give the fallback.
  return minutes >= 1 && minutes <= 99 ? static_cast<uint32_t>(minutes) * kMinute : fallback;
}

void ShowNotice(LauncherContext& context, const wchar_t* textKey) {
  context.ShowMessageBoxAsync(nullptr, L"STRING_ERROR_NOTICE", textKey, L"", L"STRING_CONFIRM", nullptr, false);
}

}  // namespace

EnterGameTicks& ProcessEnterGameTicks() {
  static EnterGameTicks ticks;
  return ticks;
}

EnterGameState::EnterGameState(EnterGameServices services) : State(), services_(std::move(services)) {}

EnterGameState::~EnterGameState() = default;

int EnterGameState::GetId() { return kEnterGameStateId; }

void EnterGameState::OnEnter(State*) {
  LauncherContext& context = LauncherContext::Instance();
  context.PostToMainWindow(MSG_REFRESH_TEXT, 0, 0);
  status = 0;
  checkPhase = 0;
  downloadHosts.clear();
  preDownloadHosts.clear();
  SetPeriods(context.refreshInterval, context.updateInterval);
  // The launcher check waits a full period from here, as a launcher pass may just have ended. The
  // zero below makes the pre-download check due once the clock itself has reached its period.
  services_.ticks->lastLauncherCheck = services_.clock();
  services_.ticks->lastPreDownloadCheck = 0;
  if (OfferLauncherUpdate()) return;
  if (context.enterGameAfterPass) StartGame();
}

void EnterGameState::SetPeriods(int32_t refreshMinutes, int32_t updateMinutes) {
  refreshPeriod = PeriodOf(refreshMinutes, kDefaultRefreshPeriod);
  launcherCheckPeriod = PeriodOf(updateMinutes, kDefaultLauncherCheckPeriod);
  // The extra minute keeps this check off the launcher check's beat: 10 minutes configured gives
  // 600,000 ms there and 660,000 ms here. With the defaults it is 31 minutes against 12 hours.
  preDownloadCheckPeriod = PeriodOf(updateMinutes, kDefaultPreDownloadBase) + kMinute;
}

bool EnterGameState::OfferLauncherUpdate() {
  LauncherContext& context = LauncherContext::Instance();
  const bool updated = context.launcherUpdatePending || context.browserFilesUpdated || context.fontsUpdated;
  // The notice flag is taken only when an update is ready; otherwise it stays set for a later
  // entry. Taking it makes the next entry go on to the game instead of asking again.
  if (!updated || !context.launcherUpdateNoticePending.exchange(false)) return false;
  context.PostToMainWindow(MSG_SHOW_MAIN, 0, 0);
  ShowLauncherUpdateNotice(context, services_.launchSelfUpdater);
  return true;
}

void EnterGameState::StartGame() {
  LauncherContext& context = LauncherContext::Instance();
  const std::wstring gameFolder = context.settings.Get().gamePath;
  std::string digest;
  int64_t size = 0;
  // The map's digest is handed to the game at launch, so a map that cannot be read ends the start
  // before any file is moved.
  if (!ComputeFileMd5W(JoinPath(gameFolder, L"version_map.txt"), digest, size)) {
    ShowNotice(context, L"STRING_ERROR_CHECK_GAME_FAILED");
    return;
  }
  context.downloadSpeed = 0;
  context.downloadSize = 0;
  context.downloadTime = 0;

  std::list<int> freeSlots;
  CollectFreeGameSlots(freeSlots);
  if (freeSlots.empty()) {
    ShowNotice(context, L"STRING_ERROR_EXCEED_MAX_GAME_INSTANCE");
    return;
  }
  // Handed over only to a game that is about to start: a running game keeps what it has.
  const std::wstring gameSaveFolder = JoinPath(gameFolder, L"save");
  if (!IsDirectoryW(gameSaveFolder)) MakeDirectoryPathW(gameSaveFolder);
  HandFilesToGame(context, gameSaveFolder);

  context.PostToMainWindow(MSG_HIDE_MAIN, 0, 0);
  context.LaunchGame(digest, freeSlots.front());
  // A record the disk refuses now is written by the save at exit, which finds it out of date.
  if (context.firstInstall.exchange(false) && !context.SaveDownloadLog()) {
    DownloadManager::Instance().WriteTrace("Log.json not saved; the save at exit tries again\n");
  }
}

void EnterGameState::OnUpdate() {
  LauncherContext& context = LauncherContext::Instance();
  EnterGameTicks& ticks = *services_.ticks;
  const uint32_t now = services_.clock();
  // Unsigned subtraction keeps a clock that starts over from stalling the work: last 2147483000
  // and now 100 differ by 2147484396, beyond any period set here, so the work is simply due early.
  if (now - ticks.lastRefresh >= refreshPeriod) {
    ticks.lastRefresh = now;
    context.PostToMainWindow(MSG_REFRESH_CONTENT, 0, 0);
  }
  if (checkPhase != 0) return;
  DownloadManager::Instance().FlushOneEvent();
  // Read again because the phase may have changed during the flush; no new check may start over
  // one in progress.
  if (checkPhase != 0) return;
  if (now - ticks.lastLauncherCheck >= launcherCheckPeriod) {
    ticks.lastLauncherCheck = now;
    context.RestartLauncherPass();
    return;
  }
  // Without an installed version the tick is left alone, so the check is still due when a version
  // appears.
  if (now - ticks.lastPreDownloadCheck >= preDownloadCheckPeriod && !context.localGameVersion.Get().empty()) {
    ticks.lastPreDownloadCheck = now;
    StartPreDownloadCheck();
  }
}

void EnterGameState::OnExit(State*) {}

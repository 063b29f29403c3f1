/*
 * Reports a game action to the usage services and readies the disk for a first installation. The
 * constants tie each button action to its report names, and a caller passes one of them to
 * PostGameActionReports.
 */
#include "windows/asset_tabs/game_actions.h"

#include "app/context/launcher_context.h"
#include "app/files/file_util.h"

namespace MainComponents {

const GameActionReport kInstallReport = {"14", "click_launch_download_game", "install"};
const GameActionReport kPlayReport = {"18", "click_launch_play_game", "play"};
const GameActionReport kContinueReport = {"16", "click_launch_continue_download_game", "continue"};
const GameActionReport kUpdateReport = {"20", "click_launch_update_game", "update"};

void PostGameActionReports(LauncherContext& context, const GameActionReport& report) {
  context.PostLauncherDetailEvent(report.actionId, "", "", "");
  context.PostAttributionEvent(report.attributionEvent, "", "", "");
  context.PostUiClickEvent("click_button", report.action);
  context.PostLauncherEvent("", "", "", report.action, "", 0);
}

bool PrepareFirstInstall(LauncherContext& context) {
  if (!context.CheckDiskSpaceForInstall(nullptr)) return false;
  // Made only after the space check passed, so a refused installation leaves no empty folder.
  MakeDirectoryPathW(context.settings.Get().gamePath);
  return true;
}

}  // namespace MainComponents

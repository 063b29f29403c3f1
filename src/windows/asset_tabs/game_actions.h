#pragma once

class LauncherContext;

namespace MainComponents {

// How one game action (install, play, continue, update) is reported: the detail event's action
// id, the attribution event, and the click's action (also the launcher event's action type).
struct GameActionReport {
  const char* actionId;
  const char* attributionEvent;
  const char* action;
};

extern const GameActionReport kInstallReport;
extern const GameActionReport kPlayReport;
extern const GameActionReport kContinueReport;
extern const GameActionReport kUpdateReport;

// The four usage reports of an action, in their order: detail, attribution, UI click, launcher.
void PostGameActionReports(LauncherContext& context, const GameActionReport& report);

// Before a first installation: the game folder's and the launcher's drives must have room
// (otherwise the context shows its own box and the answer is false); then the game folder is
// made with its missing parents.
bool PrepareFirstInstall(LauncherContext& context);

}  // namespace MainComponents

/*
 * The box's answer runs later through a callback, which either drops the offer or goes on to close
 * the window and start the updater.
 */
#include "update/states/launcher_update_notice.h"

#include <utility>

#include "app/context/launcher_context.h"
#include "runtime/module_path.h"

void ShowLauncherUpdateNotice(LauncherContext& context, SelfUpdaterLauncher launchSelfUpdater) {
  // Read once, so the buttons shown and the meaning of the answer agree even if the flag changes
  // while the box is open.
  const bool forced = context.forceUpdateLauncher;
  LauncherContext* target = &context;
  auto answer = [target, forced, launchSelfUpdater](int value) {
    if (forced || value == 1) RestartForLauncherUpdate(*target, launchSelfUpdater);
  };
  context.ShowMessageBoxAsync(nullptr, L"STRING_UPDATE_NOTICE", L"STRING_UPDATE_LAUNCHER",
                              forced ? L"" : L"STRING_CANCEL", L"STRING_CONFIRM", answer, false);
}

void RestartForLauncherUpdate(LauncherContext& context, const SelfUpdaterLauncher& launchSelfUpdater) {
  HWND window = context.mainWindow;
  UiHooks hooks = context.GetUiHooks();
  if (!window || !hooks.closeMainWindow) return;
  // Cleared before the close, so exit code running during it finds nothing pending; a refused
  // close puts the old value back.
  const bool replaceExecutable = context.launcherUpdatePending.exchange(false);
  if (!hooks.closeMainWindow(window)) {
    context.launcherUpdatePending = replaceExecutable;
    return;
  }
  if (launchSelfUpdater) launchSelfUpdater(nbase::ModuleFolder() + L"launcher.exe", replaceExecutable);
}

#pragma once

#include <functional>
#include <string>

class LauncherContext;

// Starts the first stage of the self-update (LaunchSelfUpdater): the program to start last and
// whether the launcher executable itself is replaced.
using SelfUpdaterLauncher = std::function<bool(const std::wstring& program, bool replaceExecutable)>;

// The notice that a launcher update is ready, offered when a pass comes to rest. Accepting it
// closes the main window and starts the self-update, which starts the launcher again. When the
// gate forces the update the box has only the confirm button and every answer (Escape too)
// restarts; otherwise only the confirm button does, and cancel leaves the update for the exit.
void ShowLauncherUpdateNotice(LauncherContext& context, SelfUpdaterLauncher launchSelfUpdater);

// The notice's restart (thread 0): nothing when there is no main framework window; otherwise the
// pending executable update is handed from the context's flag to the self-update (so the exit
// does not start a second one), the main window is closed and the self-update started naming
// launcher.exe of the program's folder.
void RestartForLauncherUpdate(LauncherContext& context, const SelfUpdaterLauncher& launchSelfUpdater);

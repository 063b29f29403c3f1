#pragma once

class LauncherContext;
class MainForm;

// The UI thread's part of the launcher's start and end (thread 0 only).

// The hooks by which the context reaches the UI framework and the windows; installed before the
// context loads its files.
void InstallUiHooks(LauncherContext& context);

// The skin archive (resources.zip beside the program, else the one inside it), the framework's
// resources with the settings' language and the launcher's font faces, then the presentation
// settings.
void StartLauncherUi(LauncherContext& context);

// Creates the main window, centres it on the screen and shows it with the focus; null when it
// could not be created (its skin did not build). The window deletes itself when it is destroyed.
MainForm* OpenLauncherMainWindow(LauncherContext& context);

// Once the UI loop has ended: the skin archive closed, the render factory, the window list,
// fonts and images released, GDI+ shut down. Windows still open are left alone.
void ShutDownLauncherUi();

#pragma once

class LauncherContext;

// Thread 0, once the main window is shown, and after a save that failed. When the start-up load
// found the settings record damaged and mended it, tells the player so, once: restored from the
// last good copy, or kept as far as it could be read; or that the record could not be read, or
// not be written.
void PostSettingsNotice(LauncherContext& context);

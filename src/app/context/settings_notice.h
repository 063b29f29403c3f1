#pragma once

class LauncherContext;

// Thread 0, once the main window is shown. When the start-up load found the settings record
// damaged and took the player's settings from their last good copy, tells the player so, once.
void PostRestoredSettingsNotice(LauncherContext& context);

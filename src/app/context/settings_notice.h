#pragma once

#include "app/context/message_box_request.h"

class LauncherContext;

// Thread 0, once the main window is shown, and after a save that failed. When the start-up load
// found the settings record damaged and mended it, tells the player so, once: restored from the
// last good copy, or kept as far as it could be read; or that the record could not be read, or
// not be written, or its copy not be read or written. `then`, when given, runs once the player
// has answered (at once when there is nothing to tell).
void PostSettingsNotice(LauncherContext& context, BoxAnswerCallback then = nullptr);

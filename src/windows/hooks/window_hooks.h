#pragma once

#include "app/context/launcher_context.h"

// Fills what the launcher context asks of the UI framework and the launcher's windows (UiHooks):
// the language, the skin's resources, the presentation settings, closing the main window, and
// the message and options boxes. The UI thread installs the result before it loads the context.
void FillWindowHooks(LauncherContext& context, UiHooks& hooks);

// The faces of the launcher's own fonts (installed at start-up, chosen per language) as the
// framework's pseudo-faces "system" and "button". The framework checks which it can use when it
// starts (or at ProbeFontFaces).
void ApplyLauncherFontFaces();

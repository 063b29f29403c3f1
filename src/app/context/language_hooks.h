#pragma once

#include "app/context/ui_hooks.h"

// Fills the language hooks of the launcher context from the UI framework: the language table's
// texts and the framework's language code. The UI thread's start-up installs them with the rest
// of its hooks (LauncherContext::SetUiHooks). Reloading the resources is the framework's start-up
// business and is left alone here.
void FillLanguageHooks(UiHooks& hooks);

#pragma once

struct UiHooks;

// Fills the message-box and options-box hooks with the launcher's MsgBox and OptionsBox. Called
// on thread 0 where the UI hooks are installed, before LauncherContext::SetUiHooks.
void FillDialogHooks(UiHooks& hooks);

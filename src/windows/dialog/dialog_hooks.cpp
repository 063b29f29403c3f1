/*
 * Points the two box hooks at the functions that take the matching requests.
 */
#include "windows/dialog/dialog_hooks.h"

#include "app/context/ui_hooks.h"
#include "windows/msgbox/msg_box_request.h"
#include "windows/options/options_box_request.h"

void FillDialogHooks(UiHooks& hooks) {
  hooks.showMessageBox = ShowMessageBoxRequest;
  hooks.showOptionsBox = ShowOptionsBoxRequest;
}

#include "windows/options/options_box_request.h"

#include <memory>
#include <utility>

#include "ui/core/window/window.h"
#include "windows/dialog/dialog_owner.h"
#include "windows/options/options_box.h"

bool ShowOptionsBoxRequest(const OptionsBoxRequest& request, HWND mainWindow, BoxAnswerCallback answer) {
  ui::Window* owner = FindDialogOwner(request.owner, mainWindow);
  if (!owner) return false;
  auto box = std::make_unique<OptionsBox>();
  box->SetContent(request.contentKey, true);
  box->SetOptions(request.groupName, request.optionKeys, true);
  // The request's own index is not used: the first option is always the one offered.
  box->SetSelectedIndex(0);
  box->SetButtonText(request.buttonKey, true);
  if (!box->ShowModal(owner->GetHWND(), std::move(answer))) return false;
  box.release();  // the window deletes it once it has gone
  return true;
}

/*
 * Turns a request into a message box on screen: it finds an owner, fills a new MsgBox with the
 * request's texts, shows it and then gives up ownership. Texts and button labels go in before
 * ShowModal. Until that call succeeds the unique_ptr owns the box, so a failed show deletes it on
 * return.
 */
#include "windows/msgbox/msg_box_request.h"

#include <memory>
#include <string>
#include <utility>

#include "ui/core/window/window.h"
#include "windows/dialog/dialog_owner.h"
#include "windows/msgbox/msg_box.h"

namespace {

// The key when there is one, else the literal text.
template <typename Setter>
void TakeText(const std::wstring& key, const std::wstring& text, Setter set) {
  if (!key.empty()) {
    set(key, true);
  } else {
    set(text, false);
  }
}

}  // namespace

bool ShowMessageBoxRequest(const MessageBoxRequest& request, HWND mainWindow, BoxAnswerCallback answer) {
  ui::Window* owner = FindDialogOwner(request.owner, mainWindow);
  if (!owner) return false;
  auto box = std::make_unique<MsgBox>();
  MsgBox* raw = box.get();
  TakeText(request.titleKey, request.titleText, [raw](const std::wstring& t, bool id) { raw->SetTitle(t, id); });
  TakeText(request.contentKey, request.contentText,
           [raw](const std::wstring& t, bool id) { raw->SetContent(t, id); });
  TakeText(request.detailKey, request.detailText, [raw](const std::wstring& t, bool id) { raw->SetDetail(t, id); });
  // One key is enough to make both labels ids, because the pair shares one mode. With only yesKey
  // set, noText is ignored and the empty noKey is passed on.
  if (!request.noKey.empty() || !request.yesKey.empty()) {
    box->SetButtonTextIds(request.noKey, request.yesKey);
  } else {
    box->SetButtonTexts(request.noText, request.yesText);
  }
  if (!box->ShowModal(owner->GetHWND(), std::move(answer), request.swapButtonLooks)) return false;
  box.release();  // the window deletes it once it has gone
  return true;
}

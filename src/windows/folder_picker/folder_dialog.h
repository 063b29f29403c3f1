#pragma once

#include <windows.h>
#include <shlobj.h>

#include <functional>
#include <memory>
#include <string>

#include "browser/modal/modal_wnd_base.h"

// The shell's folder picker as a modal dialog for a modal runner: built on the UI thread, run on
// the runner's thread, answering on thread 0 with (1, the folder's path) or (0, "") when the
// player cancelled or the chosen item has no readable file-system path.
class FolderDialog : public ModalWndBase {
 public:
  using ResultCallback = std::function<void(int code, const std::wstring& path)>;

  // Folder picker flags: file-system folders only, not below the domain, the new resizable style.
  static constexpr UINT kBrowseFlags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN | BIF_NEWDIALOGSTYLE;

  // `owner` is the native window the picker belongs to; `title` is shown above the folder tree;
  // `callback` (may be empty) should be a weak callback of the requester, so that an answer
  // arriving after it is gone does nothing.
  FolderDialog(HWND owner, std::wstring title, ResultCallback callback);

  // Shows the picker and returns once the player has answered; the answer is posted to thread 0
  // with its own copies, so it does not need this object any more.
  void RunModal() override;

 private:
  std::wstring title_;
  std::wstring path_;
  BROWSEINFOW browseInfo_;
  ResultCallback resultCallback_;
};

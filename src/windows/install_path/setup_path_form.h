#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "ui/controls/label/label.h"
#include "windows/dialog/modal_dialog.h"

// The first-install folder form: the folder the game goes into, the space it needs and the free
// space of its drive (red when short), a button that picks another parent folder, and the
// install button. A picked folder becomes the game folder at once (and is saved), whatever the
// answer. Answers 1 for install (button or Enter) and 0 for close (button, Esc, system close).
// UI thread only.
class SetupPathForm : public ModalDialog {
 public:
  // Shows a new form modal to owner; callback (may be empty) gets the answer on thread 0 after
  // the form has closed. False when no window could be made (callback is then never called).
  static bool Open(HWND owner, ResultCallback callback);

  std::wstring GetWindowClassName() const override { return L"SetupPathForm"; }
  std::wstring GetSkinFolder() override { return L"setup"; }

  // Shows folder with the space of its drive. With commit, folder is a parent the player picked:
  // the install folder inside it becomes the game folder. A drive whose space cannot be read, or
  // an install folder too long for a Windows path, or one that cannot be created or written to,
  // gets a notice and changes nothing.
  void ShowPath(const std::wstring& folder, bool commit);
  // Opens the folder picker on a modal runner; its answer comes back here (while the form lives).
  void ChangePath();
  // Answers 1, unless the game folder cannot be created or written to (a notice then says so,
  // and the form stays).
  void OnInstall();
  void OnCancel();

 protected:
  void InitWindow() override;
  // btn_ok installs, btn_change picks a folder, btn_close cancels.
  void OnClicked(const std::wstring& name) override;
  // Esc cancels, Enter installs; the keys go on to the framework.
  LRESULT OnKeyDown(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

 private:
  void ShowNotice(const wchar_t* contentKey);
  // Whether the folder can be created and written; when not, the player is told which folder,
  // and nothing else happens.
  bool CanInstallInto(const std::wstring& folder);

  ui::Label* path_label_ = nullptr;
  ui::Label* need_label_ = nullptr;
  ui::Label* free_label_ = nullptr;
};

#pragma once

#include <functional>
#include <string>

#include "ui/controls/label/label.h"
#include "ui/core/window/window_impl_base.h"

// Asks the player to confirm a pre-download, showing the space it needs and the space free on
// the pre-download folder's drive. Modal to its owner (the owner is disabled while it is open);
// answers once, 1 confirmed or 0 cancelled, through the result callback, posted to thread 0
// after the form has started closing. UI thread only.
class PreDlcForm : public ui::WindowImplBase {
 public:
  using ResultCallback = std::function<void(int)>;

  // Creates the form over owner, disables the owner, centres and shows the form; the form
  // deletes itself when it closes. Null when it could not be created (nothing changed then).
  static PreDlcForm* Open(ui::Window* owner, ResultCallback callback);

  std::wstring GetWindowClassName() const override { return L"PreDlcForm"; }
  // Enables and focuses the owner again, then closes the window.
  int Close(UINT result = 0) override;
  std::wstring GetSkinFolder() override { return L"predlc"; }
  std::wstring GetSkinFile() override { return L"skin.xml"; }

  void SetResultCallback(ResultCallback callback) { callback_ = std::move(callback); }
  void OnConfirm() { Answer(1); }
  void OnCancel() { Answer(0); }

 protected:
  void InitWindow() override;
  LRESULT OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;
  LRESULT OnKeyDown(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;
  LRESULT OnDestroy(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

 private:
  bool OnButtonClick(ui::EventArgs* event);
  // Puts the values before their titles, aligned right (the right-to-left language).
  void ArrangeRightToLeft();
  void ShowSizes();
  // The first answer closes the form and is posted; later ones (a second key press during the
  // closing fade) are dropped.
  void Answer(int result);
  // Gives the owner back the enabled state it had when the form opened.
  void ReleaseOwner();

  ui::LabelTemplate<ui::Control>* size_value_ = nullptr;
  ui::LabelTemplate<ui::Control>* space_value_ = nullptr;
  ResultCallback callback_;
  HWND owner_ = nullptr;
  bool owner_was_enabled_ = true;
  bool answered_ = false;
};

// The free space shown by the form: the bytes the caller may use on the drive of the
// pre-download folder, as text; empty when the drive cannot be read.
std::wstring PreDownloadFreeSpaceText();

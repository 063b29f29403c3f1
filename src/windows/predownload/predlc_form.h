#pragma once

#include <string>

class LauncherContext;

#include "ui/controls/label/label.h"
#include "windows/dialog/modal_dialog.h"

// Asks the player to confirm a pre-download, showing the space it needs and the space free on
// the pre-download folder's drive. Modal to its owner; answers once, 1 confirmed (the confirm
// button, Enter) or 0 cancelled (the cancel and close buttons, Escape, Alt+F4), posted to
// thread 0 after the form has started closing. UI thread only.
class PreDlcForm : public ModalDialog {
 public:
  // Creates and shows the form over owner; the form deletes itself when it closes. Null when it
  // could not be created (nothing changed then).
  static PreDlcForm* Open(ui::Window* owner, LauncherContext& context, ResultCallback callback);

  std::wstring GetWindowClassName() const override { return L"PreDlcForm"; }
  std::wstring GetSkinFolder() override { return L"predlc"; }

  void OnConfirm() { Answer(1); }
  void OnCancel() { Answer(0); }

 protected:
  void InitWindow() override;
  void OnClicked(const std::wstring& name) override;
  LRESULT OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;
  LRESULT OnKeyDown(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

 private:
  // Puts the values before their titles, aligned right (the right-to-left language).
  void ArrangeRightToLeft();
  void ShowSizes();

  explicit PreDlcForm(LauncherContext& context) : context_(context) {}

  LauncherContext& context_;
  ui::LabelTemplate<ui::Control>* size_value_ = nullptr;
  ui::LabelTemplate<ui::Control>* space_value_ = nullptr;
};

// The free space the form shows: the bytes the caller may use on the drive of the pre-download
// folder (read through QueryDiskSpace), as text; empty when the drive cannot be read.
std::wstring PreDownloadFreeSpaceText();

#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "windows/dialog/dialog_text.h"
#include "windows/dialog/modal_dialog.h"

// A question with radio choices and one confirm button. The confirm button and the system close
// command answer with the index of the selected option; Escape and a "btn_close" button close
// the box without an answer. Texts are literal or language ids. UI thread only.
class OptionsBox : public ModalDialog {
 public:
  OptionsBox();
  ~OptionsBox() override;

  std::wstring GetWindowClassName() const override { return L"OptionsBox"; }
  std::wstring GetSkinFolder() override { return L"optionsbox"; }

  void SetContent(const std::wstring& text, bool isId);
  // The options, in display order, all in one option group of the window.
  void SetOptions(const std::wstring& groupName, const std::vector<std::wstring>& options, bool areIds);
  void SetSelectedIndex(int index) { selectedIndex_ = index; }
  int GetSelectedIndex() const { return selectedIndex_; }
  void SetButtonText(const std::wstring& text, bool isId);

 protected:
  void InitWindow() override;
  void OnClicked(const std::wstring& name) override;
  // Escape closes without an answer and is handled; other keys go on to the framework.
  LRESULT OnKeyDown(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;
  // The system close command answers like the confirm button.
  void OnCloseCommand() override { OnOk(); }

 private:
  void OnOk() { Answer(selectedIndex_); }
  void AddOptions();
  bool OnOptionSelected(ui::EventArgs* event);

  DialogText content_;
  std::wstring groupName_;
  bool optionsAreIds_ = false;
  std::vector<std::wstring> options_;
  int selectedIndex_ = 0;
  DialogText buttonText_;
};

#pragma once

#include <windows.h>

#include <string>

#include "ui/controls/button/button.h"
#include "windows/dialog/dialog_text.h"
#include "windows/dialog/modal_dialog.h"

// The launcher's message box: a title, a content text, a smaller detail text and up to two
// buttons. Answers 1 for yes; 0 for no, the close button, Escape and the system close command.
// Each text is either literal or a language id, looked up when shown. UI thread only.
class MsgBox : public ModalDialog {
 public:
  MsgBox();
  ~MsgBox() override;

  std::wstring GetWindowClassName() const override { return L"MsgBox"; }
  std::wstring GetSkinFolder() override { return L"msgbox"; }

  void SetTitle(const std::wstring& text, bool isId);
  void SetContent(const std::wstring& text, bool isId);
  void SetDetail(const std::wstring& text, bool isId);
  // A button whose text is empty is hidden. The no text comes first.
  void SetButtonTexts(const std::wstring& noText, const std::wstring& yesText);
  void SetButtonTextIds(const std::wstring& noId, const std::wstring& yesId);

  // ModalDialog::ShowModal, then, with swapLooks, the two buttons exchange their images and
  // text colours (the yes button looks like the no button and the other way round).
  bool ShowModal(HWND owner, ResultCallback callback, bool swapLooks);

 protected:
  void InitWindow() override;
  void OnClicked(const std::wstring& name) override;
  // Escape answers no; the key still goes on to the framework.
  LRESULT OnKeyDown(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

 private:
  void OnYes() { Answer(1); }
  void OnNo() { Answer(0); }
  void SetLabel(const wchar_t* name, const DialogText& text);
  void SetUpButtons();
  void SwapButtonLooks();

  DialogText title_;
  DialogText content_;
  DialogText detail_;
  // Both literal or both language ids.
  DialogText noText_;
  DialogText yesText_;
  ui::Button* noButton_ = nullptr;   // owned by the control tree
  ui::Button* yesButton_ = nullptr;  // owned by the control tree
};

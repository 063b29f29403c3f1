#include "windows/msgbox/msg_box.h"

#include "ui/controls/label/label.h"
#include "ui/core/image/state_colors.h"
#include "ui/core/image/state_images.h"

namespace {

constexpr int kControlStates[] = {ui::kControlStateNormal, ui::kControlStateHot, ui::kControlStatePushed,
                                  ui::kControlStateDisabled};

void SetLabelText(ui::Label* label, const std::wstring& text, bool isId) {
  if (isId) {
    label->SetTextId(text, false);
  } else {
    label->SetText(text);
  }
}

}  // namespace

MsgBox::MsgBox() = default;

MsgBox::~MsgBox() = default;

void MsgBox::SetTitle(const std::wstring& text, bool isId) {
  title_ = text;
  titleIsId_ = isId;
}

void MsgBox::SetContent(const std::wstring& text, bool isId) {
  content_ = text;
  contentIsId_ = isId;
}

void MsgBox::SetDetail(const std::wstring& text, bool isId) {
  detail_ = text;
  detailIsId_ = isId;
}

void MsgBox::SetButtonTexts(const std::wstring& noText, const std::wstring& yesText) {
  noText_ = noText;
  yesText_ = yesText;
  buttonTextsAreIds_ = false;
}

void MsgBox::SetButtonTextIds(const std::wstring& noId, const std::wstring& yesId) {
  noText_ = noId;
  yesText_ = yesId;
  buttonTextsAreIds_ = true;
}

bool MsgBox::ShowModal(HWND owner, ResultCallback callback, bool swapLooks) {
  if (!ModalDialog::ShowModal(owner, std::move(callback))) return false;
  if (swapLooks) SwapButtonLooks();
  return true;
}

void MsgBox::InitWindow() {
  ModalDialog::InitWindow();
  SetLabel(L"title", title_, titleIsId_);
  SetLabel(L"content", content_, contentIsId_);
  SetLabel(L"detail", detail_, detailIsId_);
  SetUpButtons();
}

void MsgBox::SetLabel(const wchar_t* name, const std::wstring& text, bool isId) {
  if (auto* label = dynamic_cast<ui::Label*>(FindControlByName(name))) SetLabelText(label, text, isId);
}

void MsgBox::SetUpButtons() {
  yesButton_ = dynamic_cast<ui::Button*>(FindControlByName(L"btn_yes"));
  noButton_ = dynamic_cast<ui::Button*>(FindControlByName(L"btn_no"));
  if (!yesButton_ || !noButton_) return;
  SetLabelText(yesButton_, yesText_, buttonTextsAreIds_);
  SetLabelText(noButton_, noText_, buttonTextsAreIds_);
  yesButton_->SetFadeVisible(!yesText_.empty());
  noButton_->SetFadeVisible(!noText_.empty());
  // Enter or space then answers with the focused button.
  ui::Window::SetFocus(yesText_.empty() ? noButton_ : yesButton_);
}

void MsgBox::SwapButtonLooks() {
  if (!yesButton_ || !noButton_) return;
  for (int state : kControlStates) {
    const std::wstring yesImage = yesButton_->GetStateImage(ui::kStateImageBk, state);
    const std::wstring noImage = noButton_->GetStateImage(ui::kStateImageBk, state);
    yesButton_->SetStateImage(ui::kStateImageBk, state, noImage);
    noButton_->SetStateImage(ui::kStateImageBk, state, yesImage);
    const std::wstring yesColor = yesButton_->GetStateTextColor(state);
    const std::wstring noColor = noButton_->GetStateTextColor(state);
    yesButton_->SetStateTextColor(state, noColor);
    noButton_->SetStateTextColor(state, yesColor);
  }
}

void MsgBox::OnClicked(const std::wstring& name) {
  if (name == L"btn_yes") {
    OnYes();
  } else if (name == L"btn_no" || name == L"btn_close") {
    OnNo();
  }
}

LRESULT MsgBox::OnKeyDown(UINT, WPARAM wparam, LPARAM, bool& handled) {
  if (wparam == VK_ESCAPE) OnNo();
  handled = false;
  return 0;
}

LRESULT MsgBox::OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  if ((wparam & 0xFFF0) != SC_CLOSE) return ModalDialog::OnSysCommand(message, wparam, lparam, handled);
  OnNo();
  return 0;
}

/*
 * Fills a modal box with a title, content, detail and up to two buttons, and turns clicks and the
 * Escape key into a yes or no answer. The setters only store texts, each marked as literal or as a
 * language id; InitWindow later copies them into the controls, so they must be set before the box
 * is shown. An empty button text hides its button.
 */
#include "windows/msgbox/msg_box.h"

#include "ui/controls/label/label.h"
#include "ui/core/image/state_colors.h"
#include "ui/core/image/state_images.h"

namespace {

constexpr int kControlStates[] = {ui::kControlStateNormal, ui::kControlStateHot, ui::kControlStatePushed,
                                  ui::kControlStateDisabled};

}  // namespace

MsgBox::MsgBox() = default;

MsgBox::~MsgBox() = default;

void MsgBox::SetTitle(const std::wstring& text, bool isId) { title_.Set(text, isId); }

void MsgBox::SetContent(const std::wstring& text, bool isId) { content_.Set(text, isId); }

void MsgBox::SetDetail(const std::wstring& text, bool isId) { detail_.Set(text, isId); }

// The no text comes first here and in SetButtonTextIds; exchanged arguments would label each
// button with the opposite answer.
void MsgBox::SetButtonTexts(const std::wstring& noText, const std::wstring& yesText) {
  noText_.Set(noText, false);
  yesText_.Set(yesText, false);
}

void MsgBox::SetButtonTextIds(const std::wstring& noId, const std::wstring& yesId) {
  noText_.Set(noId, true);
  yesText_.Set(yesId, true);
}

bool MsgBox::ShowModal(HWND owner, ResultCallback callback, bool swapLooks) {
  if (!ModalDialog::ShowModal(owner, std::move(callback))) return false;
  // The swap works on the buttons that SetUpButtons finds during InitWindow, so it comes after the
  // base call.
  if (swapLooks) SwapButtonLooks();
  return true;
}

void MsgBox::InitWindow() {
  ModalDialog::InitWindow();
  SetLabel(L"title", title_);
  SetLabel(L"content", content_);
  SetLabel(L"detail", detail_);
  SetUpButtons();
}

void MsgBox::SetLabel(const wchar_t* name, const DialogText& text) {
  text.ApplyTo(dynamic_cast<ui::Label*>(FindControlByName(name)));
}

void MsgBox::SetUpButtons() {
  yesButton_ = dynamic_cast<ui::Button*>(FindControlByName(L"btn_yes"));
  noButton_ = dynamic_cast<ui::Button*>(FindControlByName(L"btn_no"));
  // If one button is missing, the other gets no text, visibility or focus here either.
  if (!yesButton_ || !noButton_) return;
  yesText_.ApplyTo(yesButton_);
  noText_.ApplyTo(noButton_);
  yesButton_->SetFadeVisible(!yesText_.empty());
  noButton_->SetFadeVisible(!noText_.empty());
  // Enter or space then answers with the focused button. A box without buttons focuses none: a
  // hidden button must not answer.
  if (!yesText_.empty()) {
    // Yes takes the focus when both buttons have a text.
    ui::Window::SetFocus(yesButton_);
  } else if (!noText_.empty()) {
    ui::Window::SetFocus(noButton_);
  }
}

// Only images and text colours change places; names and texts stay, so btn_yes still answers yes.
// Both values are read before either is written, or one look would end up on both buttons.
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

// Escape answers no even when the no button is hidden, and the key is still reported as not
// handled.
LRESULT MsgBox::OnKeyDown(UINT, WPARAM wparam, LPARAM, bool& handled) {
  if (wparam == VK_ESCAPE) OnNo();
  handled = false;
  return 0;
}

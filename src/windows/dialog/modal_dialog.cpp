#include "windows/dialog/modal_dialog.h"

#include <utility>

#include "app/context/launcher_context.h"
#include "runtime/thread_registry.h"
#include "ui/core/box/box.h"
#include "ui/core/event/event_args.h"

namespace {

// Caption, system menu, sizing frame and minimise box; the framework drops the caption bits.
constexpr DWORD kDialogStyle = 0xCE0000;

}  // namespace

ModalDialog::ModalDialog() = default;

ModalDialog::~ModalDialog() = default;

bool ModalDialog::ShowModal(HWND owner, ResultCallback callback) {
  const std::wstring name = GetWindowClassName();
  if (!Create(owner, name.c_str(), kDialogStyle, 0, true, RECT{0, 0, 0, 0})) return false;
  callback_ = std::move(callback);
  ownerLock_.Acquire(owner);
  CenterWindow();
  ShowWindow(true, true);
  return true;
}

int ModalDialog::Close(UINT result) {
  if (closing_) return 0;
  // Closed by the framework itself (a "closebtn" of the skin): answered as the system close
  // command, so that a requester waiting for an answer still gets one.
  if (callback_) {
    OnCloseCommand();
    if (closing_) return 1;
  }
  closing_ = true;
  HWND owner = ownerLock_.owner();
  if (ownerLock_.Release()) ::SetFocus(owner);
  return ui::WindowImplBase::Close(result);
}

void ModalDialog::Answer(int answer) {
  if (closing_) return;
  // Taken before the close, which then finds nothing left to answer. The answer is the
  // callback's alone; the window's close code stays 0.
  ResultCallback callback = std::move(callback_);
  callback_ = nullptr;
  Close(0);
  if (callback) nbase::PostTaskToThread(kUiThreadId, [callback, answer] { callback(answer); });
}

void ModalDialog::Dismiss() {
  if (closing_) return;
  callback_ = nullptr;
  Close(0);
}

void ModalDialog::InitWindow() {
  auto* root = dynamic_cast<ui::Box*>(GetRoot());
  if (!root) return;
  root->AttachBubbledEvent(ui::EventType::Click,
                           MakeWeakCallback([this](ui::EventArgs* event) { return OnRootClick(event); }));
}

bool ModalDialog::OnRootClick(ui::EventArgs* event) {
  if (!closing_ && event && event->sender) OnClicked(event->sender->GetName());
  return true;
}

LRESULT ModalDialog::OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  // The low four bits of a system command are the system's own.
  if ((wparam & 0xFFF0) != SC_CLOSE) return ui::WindowImplBase::OnSysCommand(message, wparam, lparam, handled);
  OnCloseCommand();
  return 0;
}

void ModalDialog::OnFinalMessage(HWND hwnd) {
  closing_ = true;
  callback_ = nullptr;
  ownerLock_.Release();
  ui::WindowImplBase::OnFinalMessage(hwnd);
}

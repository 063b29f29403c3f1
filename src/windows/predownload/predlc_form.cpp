#include "windows/predownload/predlc_form.h"

#include "app/context/disk_space.h"
#include "app/context/launcher_context.h"
#include "app/files/working_folders.h"
#include "app/versions/version_text.h"
#include "runtime/thread_registry.h"
#include "windows/predownload/named_controls.h"
#include "windows/predownload/predlc_conditions.h"

namespace {

constexpr DWORD kFormStyle = 0xCE0000;

}  // namespace

std::wstring PreDownloadFreeSpaceText() {
  uint64_t total = 0;
  uint64_t available = 0;
  if (!GetDiskSpaceA(GetPreDownloadFolderA(), total, available)) return std::wstring();
  return FormatByteSize(available);
}

PreDlcForm* PreDlcForm::Open(ui::Window* owner, ResultCallback callback) {
  if (!owner || !IsWindow(owner->GetHWND())) return nullptr;
  auto* form = new PreDlcForm();
  form->owner_ = owner->GetHWND();
  if (!form->Create(form->owner_, L"PreDlcForm", kFormStyle, 0, true, RECT{0, 0, 0, 0})) {
    delete form;
    return nullptr;
  }
  form->SetResultCallback(std::move(callback));
  form->owner_was_enabled_ = IsWindowEnabled(form->owner_) != FALSE;
  EnableWindow(form->owner_, FALSE);
  form->CenterWindow();
  form->ShowWindow(true, true);
  return form;
}

void PreDlcForm::InitWindow() {
  if (auto* root = dynamic_cast<ui::Box*>(GetRoot())) {
    root->AttachBubbledEvent(ui::EventType::Click,
                             MakeWeakCallback([this](ui::EventArgs* event) { return OnButtonClick(event); }));
  }
  size_value_ = predlc::FindNamed<ui::LabelTemplate<ui::Control>>(this, L"text_size_value");
  space_value_ = predlc::FindNamed<ui::LabelTemplate<ui::Control>>(this, L"text_space_value");
  if (size_value_) size_value_->SetText(L"");
  if (space_value_) space_value_->SetText(L"");
  if (predlc::LanguageIndex() == predlc::kArabic) ArrangeRightToLeft();
  ShowSizes();
}

void PreDlcForm::ArrangeRightToLeft() {
  const struct {
    const wchar_t* box;
    const wchar_t* title;
    const wchar_t* value;
  } rows[] = {{L"size_box", L"text_size_title", L"text_size_value"},
              {L"space_box", L"text_space_title", L"text_space_value"}};
  for (const auto& row : rows) {
    auto* box = predlc::FindNamed<ui::Box>(this, row.box);
    if (!box) continue;
    box->SetAttribute(L"halign", L"right");
    box->SwapChildren(predlc::FindNamed<ui::Control>(box, row.value), predlc::FindNamed<ui::Control>(box, row.title));
  }
}

void PreDlcForm::ShowSizes() {
  // Only shown: a short drive does not hold the player back, the download reports it.
  if (size_value_) {
    const int64_t total = LauncherContext::Instance().preDownloadTotalSize;
    size_value_->SetText(FormatByteSize(total < 0 ? 0 : static_cast<uint64_t>(total)));
  }
  if (space_value_) space_value_->SetText(PreDownloadFreeSpaceText());
}

bool PreDlcForm::OnButtonClick(ui::EventArgs* event) {
  const std::wstring& name = event->sender ? event->sender->GetName() : std::wstring();
  if (name == L"btn_cancel" || name == L"btn_close") {
    OnCancel();
  } else if (name == L"btn_confirm") {
    OnConfirm();
  }
  return true;
}

LRESULT PreDlcForm::OnKeyDown(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  (void)lparam;
  if (message == WM_KEYDOWN && wparam == VK_ESCAPE) OnCancel();
  if (message == WM_KEYDOWN && wparam == VK_RETURN) OnConfirm();
  handled = false;
  return 0;
}

LRESULT PreDlcForm::OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  if ((wparam & 0xFFF0) == SC_CLOSE) {
    OnCancel();
    return 0;
  }
  return ui::WindowImplBase::OnSysCommand(message, wparam, lparam, handled);
}

int PreDlcForm::Close(UINT result) {
  ReleaseOwner();
  return ui::WindowImplBase::Close(result);
}

void PreDlcForm::ReleaseOwner() {
  if (!owner_ || !IsWindow(owner_)) return;
  // An owner that another dialog had disabled before this one stays disabled.
  EnableWindow(owner_, owner_was_enabled_ ? TRUE : FALSE);
  if (owner_was_enabled_) ::SetFocus(owner_);
  owner_ = nullptr;
}

LRESULT PreDlcForm::OnDestroy(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  // Destroyed without an answer (its owner went, or a stray WM_CLOSE): the owner must not stay
  // disabled, and the opener hears a cancel.
  if (!answered_) Answer(0);
  return ui::WindowImplBase::OnDestroy(message, wparam, lparam, handled);
}

void PreDlcForm::Answer(int result) {
  if (answered_) return;
  answered_ = true;
  if (IsWindow(GetHWND())) {
    Close(0);
  } else {
    ReleaseOwner();
  }
  if (!callback_) return;
  ResultCallback callback = callback_;
  nbase::PostTaskToThread(kUiThreadId, [callback, result] { callback(result); });
}

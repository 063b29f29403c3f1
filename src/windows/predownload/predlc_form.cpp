/*
 * Shows the confirmation form and turns the player's reaction into one of two answers. Open checks
 * the owner, creates the form and shows it; InitWindow then finds the labels, reorders the rows
 * for the right-to-left language and fills in the sizes. Buttons, keys and the system close
 * command all end in OnConfirm or OnCancel. The sizes are read once, during InitWindow, and do not
 * follow later changes.
 */
#include "windows/predownload/predlc_form.h"

#include <memory>

#include "app/context/disk_space.h"
#include "app/context/launcher_context.h"
#include "app/files/working_folders.h"
#include "app/versions/version_text.h"
#include "ui/core/text_util.h"
#include "windows/dialog/enter_key.h"
#include "windows/predownload/named_controls.h"
#include "windows/predownload/predlc_conditions.h"

std::wstring PreDownloadFreeSpaceText() {
  std::wstring folder;
  // The folder arrives in the system's ANSI code page and is widened, because QueryDiskSpace is
  // given a wide string.
  ui::TextUtil::CodePageToWide(GetPreDownloadFolderA(), folder, CP_ACP);
  uint64_t total = 0;
  uint64_t available = 0;
  // Read like every other space check, so one installed query answers them all.
  if (!QueryDiskSpace(folder, total, available)) return std::wstring();
  return FormatByteSize(available);
}

PreDlcForm* PreDlcForm::Open(ui::Window* owner, LauncherContext& context, ResultCallback callback) {
  // A window object can outlive its handle, so both are checked before a form is made.
  if (!owner || !IsWindow(owner->GetHWND())) return nullptr;
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<PreDlcForm> form(new PreDlcForm(context));
  if (!form->ShowModal(owner->GetHWND(), std::move(callback))) return nullptr;
  // Released only after a successful show, when the form deletes itself on closing. On the failing
  // path above, the unique_ptr deletes it.
  return form.release();
}

void PreDlcForm::InitWindow() {
  ModalDialog::InitWindow();
  size_value_ = predlc::FindNamed<ui::LabelTemplate<ui::Control>>(this, L"text_size_value");
  space_value_ = predlc::FindNamed<ui::LabelTemplate<ui::Control>>(this, L"text_space_value");
  if (size_value_) size_value_->SetText(L"");
  if (space_value_) space_value_->SetText(L"");
  if (predlc::LanguageIndex(context_) == predlc::kArabic) ArrangeRightToLeft();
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
    // Both controls are looked up inside their own row. A row of title, value becomes value,
    // title.
    box->SwapChildren(predlc::FindNamed<ui::Control>(box, row.value), predlc::FindNamed<ui::Control>(box, row.title));
  }
}

void PreDlcForm::ShowSizes() {
  // Only shown: a short drive does not hold the player back.
  if (size_value_) {
    const int64_t total = context_.preDownloadTotalSize;
    // A negative total is shown as 0. Cast directly, -1 would become 18446744073709551615 bytes.
    size_value_->SetText(FormatByteSize(total < 0 ? 0 : static_cast<uint64_t>(total)));
  }
  if (space_value_) space_value_->SetText(PreDownloadFreeSpaceText());
}

void PreDlcForm::OnClicked(const std::wstring& name) {
  if (name == L"btn_cancel" || name == L"btn_close") {
    OnCancel();
  } else if (name == L"btn_confirm") {
    OnConfirm();
  }
}

LRESULT PreDlcForm::OnKeyDown(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  if (message == WM_KEYDOWN && wparam == VK_ESCAPE) OnCancel();
  // Enter on the focused cancel button cancels: it goes on to the button.
  if (message == WM_KEYDOWN && wparam == VK_RETURN && !FocusTakesEnter(*this)) OnConfirm();
  // Reached after Escape and Enter as well, so a key that has just given an answer still goes on
  // to the framework.
  handled = false;
  return 0;
}

LRESULT PreDlcForm::OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  // Windows uses the low four bits of wparam internally, so they are masked off before comparing:
  // 0xF063 still counts as SC_CLOSE (0xF060).
  if ((wparam & 0xFFF0) == SC_CLOSE) {
    OnCancel();
    return 0;
  }
  return ModalDialog::OnSysCommand(message, wparam, lparam, handled);
}

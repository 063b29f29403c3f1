#include "windows/install_path/setup_path_form.h"

#include <memory>

#include "app/context/box_message.h"
#include "app/context/disk_space.h"
#include "app/context/launcher_context.h"
#include "app/context/message_box_request.h"
#include "app/files/disk_errors.h"
#include "app/versions/version_text.h"
#include "browser/modal/async_modal_runner_manager.h"
#include "ui/core/language/language_table.h"
#include "ui/core/language/placeholder_text.h"
#include "windows/asset_tabs/asset_texts.h"
#include "windows/dialog/enter_key.h"
#include "windows/folder_picker/folder_dialog.h"
#include "windows/install_path/install_folder.h"

namespace {

// Less free space than this shows in red.
constexpr uint64_t kLowSpaceBytes = 4ull << 30;

template <typename T>
T* FindNamed(ui::Window& window, const wchar_t* name) {
  return dynamic_cast<T*>(window.FindControlByName(name));
}

}  // namespace

bool SetupPathForm::Open(HWND owner, ResultCallback callback) {
  auto form = std::make_unique<SetupPathForm>();
  if (!form->ShowModal(owner, std::move(callback))) return false;
  form.release();  // the window deletes it when it goes
  return true;
}

void SetupPathForm::InitWindow() {
  ModalDialog::InitWindow();
  path_label_ = FindNamed<ui::Label>(*this, L"text_set_path");
  need_label_ = FindNamed<ui::Label>(*this, L"lable_need_space");
  free_label_ = FindNamed<ui::Label>(*this, L"lable_free_space");
  ShowPath(LauncherContext::Instance().settings.Get().gamePath, false);
}

void SetupPathForm::ShowPath(const std::wstring& folder, bool commit) {
  uint64_t total = 0;
  uint64_t available = 0;
  if (!QueryDiskSpace(folder, total, available)) {
    ShowNotice(L"STRING_ERROR_INVALID_DISKSPACE");
    return;
  }
  std::wstring shown = folder;
  if (commit) {
    if (!MakeInstallFolder(folder, shown)) {
      ShowNotice(L"STRING_ERROR_PATH_TOO_LONG");
      return;
    }
    if (!CanInstallInto(shown)) return;
    LauncherContext::Instance().ChangeGameFolder(shown);
  }
  // The folder's own name is what the player looks for: a folder too long for the field loses its
  // middle, keeping its drive and its last folder.
  if (path_label_) path_label_->SetText(ui::CuttableValue(shown));
  if (need_label_) need_label_->SetText(MainComponents::FormatLanguageText(L"STRING_INSTALL_NEED_SPACE", RequiredSpaceText()));
  if (free_label_) {
    free_label_->SetText(MainComponents::FormatLanguageText(L"STRING_INSTALL_FREE_SPACE", FormatByteSize(available)));
    free_label_->SetStateTextColor(ui::kControlStateNormal, available < kLowSpaceBytes ? L"red" : L"graya2");
    free_label_->Invalidate();
  }
}

void SetupPathForm::ChangePath() {
  auto answer = MakeWeakCallback([this](int code, const std::wstring& path) {
    if (code != 0) ShowPath(path, true);
  });
  auto dialog = std::make_unique<FolderDialog>(GetHWND(), ui::LanguageTable::Instance().GetString(L"STRING_SELECT_PATH"),
                                               [answer](int code, const std::wstring& path) { answer(code, path); });
  qor_comp::AsyncModalRunnerManager::Instance().ShowDialogOnRunner(std::move(dialog));
}

void SetupPathForm::OnInstall() {
  // A folder that was never picked here (the default, or one saved earlier) is checked now: the
  // install must not start into a folder that cannot take it.
  if (!CanInstallInto(LauncherContext::Instance().settings.Get().gamePath)) return;
  Answer(1);
}

bool SetupPathForm::CanInstallInto(const std::wstring& folder) {
  if (CanWriteFolder(folder, nullptr)) return true;
  MessageBoxRequest request;
  request.titleKey = L"STRING_ERROR_NOTICE";
  // Whole, however long the folder: the box cuts the folder to its room, never the message.
  request.contentText =
      MessageNamingValue(LauncherContext::Instance(), L"STRING_ERROR_FOLDER_NOT_WRITABLE", folder);
  request.yesKey = L"STRING_CONFIRM";
  LauncherContext::Instance().PostMessageBoxRequest(std::move(request));
  return false;
}

void SetupPathForm::OnCancel() { Answer(0); }

void SetupPathForm::OnClicked(const std::wstring& name) {
  if (name == L"btn_ok") {
    OnInstall();
  } else if (name == L"btn_change") {
    ChangePath();
  } else if (name == L"btn_close") {
    OnCancel();
  }
}

LRESULT SetupPathForm::OnKeyDown(UINT, WPARAM wparam, LPARAM, bool& handled) {
  if (wparam == VK_ESCAPE) OnCancel();
  // Enter on the focused change or close button does what that button does.
  if (wparam == VK_RETURN && !FocusTakesEnter(*this)) OnInstall();
  handled = false;
  return 0;
}

void SetupPathForm::ShowNotice(const wchar_t* contentKey) {
  LauncherContext::Instance().ShowMessageBoxAsync(nullptr, L"STRING_ERROR_NOTICE", contentKey, L"", L"STRING_CONFIRM",
                                                  nullptr, false);
}

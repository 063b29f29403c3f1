/*
 * Drives one notification-area icon through a single NOTIFYICONDATAW block that lives from a
 * successful add until destruction; later shell calls reuse it, since its window and id name the
 * icon. AddIcon has to come first, because notices are refused while there is no block. A notice
 * runs from the raw WM_COPYDATA bytes through ReadTrayNotice to the balloon, and its flash and
 * sound follow only once the shell took it.
 */
#include "windows/tray/tray_icon_helper.h"

#include <cwchar>

#include "ui/core/language/language_table.h"
#include "windows/tray/notice_sound.h"

namespace {

// Not in every SDK's headers.
constexpr DWORD kRespectQuietTime = 0x00000080;  // NIIF_RESPECT_QUIET_TIME

template <size_t N>
void CopyField(wchar_t (&field)[N], const std::wstring& text) {
  // wcsncpy writes no NUL when it cuts, so the last element is set by hand. A title filling all 64
  // characters of its block keeps 63 in szInfoTitle, which is also 64 long.
  wcsncpy(field, text.c_str(), N - 1);
  field[N - 1] = L'\0';
}

void FlashInTaskbar(HWND window) {
  FLASHWINFO flash = {};
  flash.cbSize = sizeof(flash);
  flash.hwnd = window;
  flash.dwFlags = FLASHW_TRAY | FLASHW_TIMERNOFG;
  flash.uCount = 5;
  // Zero picks the default cursor blink rate.
  flash.dwTimeout = 0;
  FlashWindowEx(&flash);
}

}  // namespace

TrayNoticeEffects SystemNoticeEffects() {
  return TrayNoticeEffects{&FlashInTaskbar, [](const std::wstring& path) { StartPlayingSoundFile(path); }};
}

TrayIconHelper::TrayIconHelper(HWND window, TrayNoticeEffects effects)
    : window_(window), effects_(std::move(effects)) {}

TrayIconHelper::~TrayIconHelper() {
  DestroyMenus();
  // Must run before the block is released: the shell finds the icon by the window and id in it.
  if (data_) Shell_NotifyIconW(NIM_DELETE, data_.get());
  data_.reset();
  window_ = nullptr;
}

bool TrayIconHelper::AddIcon(HICON icon) {
  auto data = std::make_unique<NOTIFYICONDATAW>();
  *data = NOTIFYICONDATAW{};
  data->cbSize = sizeof(NOTIFYICONDATAW);
  data->hWnd = window_;
  data->uID = 0;
  data->uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO;
  data->uCallbackMessage = MSG_TRAY_NOTIFY;
  data->hIcon = icon;
  const bool added = Shell_NotifyIconW(NIM_ADD, data.get()) != FALSE;
  if (added) {
    // The version can be set only for an icon that already exists, hence after NIM_ADD.
    data->uVersion = NOTIFYICON_VERSION_4;
    Shell_NotifyIconW(NIM_SETVERSION, data.get());
    data_ = std::move(data);
  }

  menu_.Create();
  const ui::LanguageTable& language = ui::LanguageTable::Instance();
  AddMenuItem(kOpenItemId, language.GetString(L"STRING_NOTIFYTRAY_OPEN"));
  AddMenuItem(kExitItemId, language.GetString(L"STRING_NOTIFYTRAY_EXIT"));
  return added;
}

bool TrayIconHelper::AddMenuItem(UINT id, const std::wstring& text) { return menu_.AddItem(id, text); }

void TrayIconHelper::DestroyMenus() { menu_.Destroy(); }

bool TrayIconHelper::ShowNotice(const COPYDATASTRUCT& block) {
  TrayNotice notice;
  return ReadTrayNotice(block, notice) && ShowNotice(notice);
}

bool TrayIconHelper::ShowNotice(const TrayNotice& notice) {
  if (!data_) return false;
  CopyField(data_->szInfoTitle, notice.title);
  CopyField(data_->szInfo, notice.text);
  // The block is shared with later calls, so the flags are changed for this one only and put back
  // even when the shell refuses. NIF_INFO alone leaves the icon, tip and callback message as they
  // are.
  const UINT savedFlags = data_->uFlags;
  const DWORD savedInfoFlags = data_->dwInfoFlags;
  const bool withSound = !notice.soundPath.empty();
  data_->uFlags = NIF_INFO;
  data_->dwInfoFlags = kRespectQuietTime | (withSound ? NIIF_NOSOUND : 0);
  const bool shown = Shell_NotifyIconW(NIM_MODIFY, data_.get()) != FALSE;
  data_->uFlags = savedFlags;
  data_->dwInfoFlags = savedInfoFlags;
  if (!shown) return false;

  if (effects_.flashWindow) effects_.flashWindow(notice.flashWindow);
  if (withSound && effects_.playSound && IsLocalSoundFile(notice.soundPath)) effects_.playSound(notice.soundPath);
  return true;
}

void TrayIconHelper::OnIconMessage(LPARAM lparam) {
  switch (LOWORD(lparam)) {
    case WM_LBUTTONDBLCLK:
      SendMessageW(window_, MSG_SHOW_MAIN, 2, 0);
      break;
    case WM_RBUTTONDOWN:
      menu_.Track(window_);
      break;
    default:
      break;
  }
}

bool TrayIconHelper::OnMenuCommand(WPARAM wparam) {
  const UINT id = LOWORD(wparam);
  if (!menu_.HasItem(id)) return false;
  // No member is used after this call, as the chosen item may remove the icon and its menu.
  SendMessageW(window_, id, 0, 0);
  return true;
}

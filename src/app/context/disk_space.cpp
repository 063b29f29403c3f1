/*
 * Checks that the drives of the game folder and the launcher have room before an install or
 * update. A path is made absolute and cut to its drive, whose free space is compared with
 * kRequiredFreeBytes. Both context checks go through ConfirmDiskSpace, game folder first, and stop
 * at the first drive that is short, so one check posts at most one question. The space comes from
 * a process-wide query that can be replaced, with GetDiskSpaceW behind it.
 */
#include "app/context/disk_space.h"

#include <windows.h>

#include "app/context/launcher_context.h"
#include "app/context/shared_value.h"
#include "app/versions/version_text.h"
#include "runtime/module_path.h"
#include "ui/core/language/placeholder_text.h"
#include "ui/core/text_util.h"

namespace {

// With start position 0, rfind can match only at index 0, so the rest of the text is not searched.
bool StartsWith(const std::wstring& text, const wchar_t* prefix) { return text.rfind(prefix, 0) == 0; }

// The path made absolute. A \\?\ or \\.\ prefix is dropped, so that C: stays the first colon
// and \\?\UNC\server\share reads as the network path it is.
std::wstring AbsolutePath(const std::wstring& path) {
  // Called with no buffer, the function returns the size including the terminating zero; the
  // second call returns the length without it.
  DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return std::wstring();
  std::wstring full(needed, L'\0');
  DWORD written = GetFullPathNameW(path.c_str(), needed, &full[0], nullptr);
  // A result of needed or more means the path outgrew the buffer between the calls, for example
  // because the current folder changed.
  if (written == 0 || written >= needed) return std::wstring();
  full.resize(written);
  // This test must come before the shorter one, which also matches: \\?\UNC\server\share becomes
  // \\server\share here, while cutting four characters would leave UNC\server\share.
  if (StartsWith(full, L"\\\\?\\UNC\\")) return L"\\\\" + full.substr(8);
  if (StartsWith(full, L"\\\\?\\") || StartsWith(full, L"\\\\.\\")) return full.substr(4);
  return full;
}

// The drive text up to and including its colon ("C:"); empty when there is none.
std::wstring DriveOf(const std::wstring& path) {
  // A path that starts with its colon names no drive (made absolute it would borrow the current one).
  if (path.empty() || path[0] == L':') return std::wstring();
  std::wstring absolute = AbsolutePath(path);
  // C:\Games\x gives "C:"; \\server\share has no colon and gives the empty text.
  size_t colon = absolute.find(L':');
  if (colon == std::wstring::npos || colon == 0) return std::wstring();
  return absolute.substr(0, colon + 1);
}

// A function-local static is built on first use, so the query can be set or read however early the
// call comes.
SharedValue<DiskSpaceQuery>& InstalledQuery() {
  static SharedValue<DiskSpaceQuery> query;
  return query;
}

// The low-space question for one drive: {p1} the drive letter, {p2} the amount.
std::wstring SpaceQuestion(const std::wstring& question, const std::wstring& amount, const std::wstring& path) {
  return ui::FillPlaceholders(question, {GetDriveLetterW(path), amount});
}

// Without an installed languageString hook the text is empty, and the box is still posted.
std::wstring LanguageString(LauncherContext& context, const wchar_t* key) {
  UiHooks hooks = context.GetUiHooks();
  return hooks.languageString ? hooks.languageString(key) : std::wstring();
}

}  // namespace

bool GetDiskSpaceW(const std::wstring& path, uint64_t& total, uint64_t& available) {
  std::wstring drive = DriveOf(path);
  if (drive.empty()) return false;
  ULARGE_INTEGER caller_free, drive_total;
  // The first figure counts what the calling user may use, which under a disk quota can be less
  // than the drive's free space.
  if (!GetDiskFreeSpaceExW(drive.c_str(), &caller_free, &drive_total, nullptr)) return false;
  total = drive_total.QuadPart;
  available = caller_free.QuadPart;
  return true;
}

bool GetDiskSpaceA(const std::string& path, uint64_t& total, uint64_t& available) {
  std::wstring wide;
  ui::TextUtil::CodePageToWide(path, wide, CP_ACP);
  return GetDiskSpaceW(wide, total, available);
}

std::wstring GetDriveLetterW(const std::wstring& path) {
  std::wstring drive = DriveOf(path);
  if (!drive.empty()) drive.pop_back();
  return drive;
}

std::wstring RequiredSpaceText() { return FormatByteSize(kRequiredFreeBytes); }

std::wstring FormatDiskSpaceNotice(const std::wstring& translated, const std::wstring& amount) {
  constexpr size_t kMaxLength = 259;
  std::wstring notice = ui::FillPlaceholders(translated, {amount});
  if (notice.size() > kMaxLength) notice.resize(kMaxLength);
  return notice;
}

bool QueryDiskSpace(const std::wstring& path, uint64_t& total, uint64_t& available) {
  // The call runs on a local copy, so replacing the query meanwhile does not disturb it.
  DiskSpaceQuery query = InstalledQuery().Get();
  return query ? query(path, total, available) : GetDiskSpaceW(path, total, available);
}

void SetDiskSpaceQuery(DiskSpaceQuery query) { InstalledQuery().Set(std::move(query)); }

bool ConfirmDiskSpace(LauncherContext* context, const std::wstring& path, const std::wstring& contentText,
                      const std::wstring& noKey, const std::wstring& yesKey, BoxAnswerCallback callback) {
  uint64_t total = 0, available = 0;
  // Space that cannot be read does not block the player: an error box is posted without a callback
  // and the caller goes on.
  if (!QueryDiskSpace(path, total, available)) {
    context->ShowMessageBoxAsync(nullptr, L"STRING_ERROR_NOTICE", L"STRING_ERROR_INVALID_DISKSPACE", L"",
                                 L"STRING_CONFIRM", nullptr, false);
    return true;
  }
  // Exactly 4294967296 bytes is enough; one byte less posts the question. The callback is dropped
  // unused whenever true is returned.
  if (available >= kRequiredFreeBytes) return true;
  context->PostMessageBoxRequest(nullptr, L"STRING_ERROR_NOTICE", L"", L"", contentText, noKey, yesKey, L"",
                                 L"", std::move(callback), false);
  return false;
}

bool LauncherContext::CheckDiskSpaceForUpdate(BoxAnswerCallback callback) {
  std::wstring launcher = nbase::ModuleFileName(nullptr);
  std::wstring game = settings.Get().gamePath;
  std::wstring amount = RequiredSpaceText();
  std::wstring question = LanguageString(*this, L"STRING_ERROR_NEED_DISKSPACE_R");
  // The callback is copied, not moved, because the launcher's drive may still need it below.
  if (!ConfirmDiskSpace(this, game, SpaceQuestion(question, amount, game), L"STRING_CANCEL",
                        L"STRING_DOWNLOAD_CONTINUE", callback))
    return false;
  return ConfirmDiskSpace(this, launcher, SpaceQuestion(question, amount, launcher), L"STRING_CANCEL",
                          L"STRING_DOWNLOAD_CONTINUE", callback);
}

bool LauncherContext::CheckDiskSpaceForInstall(BoxAnswerCallback callback) {
  std::wstring launcher = nbase::ModuleFileName(nullptr);
  std::wstring text =
      FormatDiskSpaceNotice(LanguageString(*this, L"STRING_ERROR_NEED_DISKSPACE"), RequiredSpaceText());
  // The same text serves both drives, as it names no drive letter, and the empty no key leaves
  // STRING_CONFIRM as the only label.
  if (!ConfirmDiskSpace(this, settings.Get().gamePath, text, L"", L"STRING_CONFIRM", callback)) return false;
  return ConfirmDiskSpace(this, launcher, text, L"", L"STRING_CONFIRM", callback);
}

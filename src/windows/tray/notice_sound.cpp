#include "windows/tray/notice_sound.h"

#include <windows.h>
#include <mmsystem.h>

#include "app/files/scoped_file_handle.h"

namespace {

// Not in every SDK's headers: play at the volume of system sounds.
constexpr DWORD kSndSystem = 0x00200000;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// "X:\" followed by at least one character.
bool IsAbsoluteDrivePath(const std::wstring& path) {
  return path.size() > 3 && IsDriveLetter(path[0]) && path[1] == L':' && IsSeparator(path[2]);
}

bool IsLocalDrive(wchar_t letter) {
  const wchar_t root[] = {letter, L':', L'\\', L'\0'};
  switch (GetDriveTypeW(root)) {
    case DRIVE_FIXED:
    case DRIVE_REMOVABLE:
    case DRIVE_CDROM:
    case DRIVE_RAMDISK:
      return true;
    default:  // remote, unknown, no such drive
      return false;
  }
}

// Opened without following a final link, so that the handle describes the name itself.
bool IsPlainDiskFile(const std::wstring& path) {
  ScopedFileHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                    nullptr));
  if (!file.valid()) return false;
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION info = {};
  if (!GetFileInformationByHandle(file.get(), &info)) return false;
  return (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

}  // namespace

bool IsLocalSoundFile(const std::wstring& path) {
  // A drive letter first: no UNC or device prefix can follow it.
  if (!IsAbsoluteDrivePath(path)) return false;
  return IsLocalDrive(path[0]) && IsPlainDiskFile(path);
}

bool StartPlayingSoundFile(const std::wstring& path) {
  return PlaySoundW(path.c_str(), nullptr, SND_FILENAME | kSndSystem | SND_ASYNC | SND_NODEFAULT) != FALSE;
}

#include "support/test_disks.h"

#include <windows.h>

#include "support/test_paths.h"

namespace testing_support {

namespace {

// Whether a byte can be written into a new file of folder (the file is removed again).
bool TakesAByte(const std::wstring& folder) {
  const std::wstring probe = folder + L"\\disk_probe.tmp";
  HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const char byte = 0;
  DWORD written = 0;
  const bool wrote = WriteFile(file, &byte, 1, &written, nullptr) && written == 1 && FlushFileBuffers(file);
  CloseHandle(file);
  DeleteFileW(probe.c_str());
  return wrote;
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The folder when the disk is there, which an ordinary folder of the same name would not be.
std::wstring MountedFolder(const wchar_t* relative) {
  const std::wstring folder = BinaryPath(relative);
  return IsFolder(folder) && !TakesAByte(folder) ? folder : std::wstring();
}

}  // namespace

std::wstring FullDiskFolder() { return MountedFolder(L"test-disks\\full"); }

std::wstring ReadOnlyDiskFolder() { return MountedFolder(L"test-disks\\readonly\\folder"); }

}  // namespace testing_support

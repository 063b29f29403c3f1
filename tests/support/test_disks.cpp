#include "support/test_disks.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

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

bool TestDisksRequired() {
  wchar_t value[8] = {};
  const DWORD length = GetEnvironmentVariableW(L"CI", value, 8);
  return length > 0 && length < 8 && (_wcsicmp(value, L"true") == 0 || wcscmp(value, L"1") == 0);
}

namespace {

constexpr wchar_t kFiller[] = L"filler.bin";
constexpr ULONGLONG kSmallDiskBytes = 64ull << 20;

// Removes every file and folder of the disk's root.
void EmptyFolder(const std::wstring& folder) {
  std::wstring list = folder + L"\\*";
  list.push_back(L'\0');  // a double-terminated list
  SHFILEOPSTRUCTW op = {};
  op.wFunc = FO_DELETE;
  op.pFrom = list.c_str();
  op.fFlags = FOF_NO_UI;
  SHFileOperationW(&op);
}

// Writes zeros until the disk takes no more, in pieces down to one byte.
void FillUp(HANDLE file) {
  std::vector<char> zeros(1 << 20);
  for (DWORD piece = static_cast<DWORD>(zeros.size()); piece > 0; piece /= 2) {
    DWORD written = 0;
    while (WriteFile(file, zeros.data(), piece, &written, nullptr) && written == piece) {
    }
  }
}

// The small disk only, never a folder of the same name on the build's disk, which the test would
// fill.
bool IsSmallDisk(const std::wstring& folder) {
  ULARGE_INTEGER available = {}, total = {};
  return GetDiskFreeSpaceExW(folder.c_str(), &available, &total, nullptr) && total.QuadPart <= kSmallDiskBytes;
}

}  // namespace

FillableDisk::FillableDisk() {
  const std::wstring folder = BinaryPath(L"test-disks\\fillable");
  if (!IsFolder(folder) || !IsSmallDisk(folder) || !TakesAByte(folder)) return;
  // Nothing else stands on it: the last user may have been killed.
  EmptyFolder(folder);
  folder_ = folder;
}

FillableDisk::~FillableDisk() {
  if (!folder_.empty()) EmptyFolder(folder_);
}

bool FillableDisk::LeaveRoom(uint64_t pages) {
  MakeRoom();
  HANDLE file = CreateFileW(Join(kFiller).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  FillUp(file);
  LARGE_INTEGER size = {};
  // The last page of the filler may be partly used: taking whole pages off its end frees as many.
  bool left = GetFileSizeEx(file, &size) && static_cast<uint64_t>(size.QuadPart) >= pages * kPage;
  if (left && pages > 0) {
    size.QuadPart -= static_cast<LONGLONG>(pages * kPage);
    left = SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  }
  CloseHandle(file);
  return left;
}

void FillableDisk::MakeRoom() { DeleteFileW(Join(kFiller).c_str()); }

}  // namespace testing_support

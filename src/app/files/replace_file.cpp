#include "app/files/replace_file.h"

#include <atomic>
#include <cwchar>
#include <cwctype>
#include <vector>

#include "app/files/file_util.h"

#include "app/files/scoped_file_handle.h"

namespace {

constexpr DWORD kMaxPiece = 1u << 30;
constexpr wchar_t kTemporarySuffix[] = L".tmp";

// The writer's process id of a temporary file's name (see TemporaryPathFor); 0 for any other name.
DWORD WriterOfTemporary(const std::wstring& name) {
  const size_t suffix = wcslen(kTemporarySuffix);
  if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, kTemporarySuffix) != 0) return 0;
  const std::wstring stem = name.substr(0, name.size() - suffix);
  const size_t dot = stem.rfind(L'.');
  if (dot == std::wstring::npos || dot == 0) return 0;
  // <process>-<thread>-<n>: three numbers.
  DWORD numbers[3] = {};
  size_t at = dot + 1;
  for (int i = 0; i < 3; ++i) {
    size_t end = at;
    while (end < stem.size() && iswdigit(stem[end])) ++end;
    if (end == at || end - at > 10) return 0;
    numbers[i] = static_cast<DWORD>(std::wcstoul(stem.c_str() + at, nullptr, 10));
    if (i < 2 && (end >= stem.size() || stem[end] != L'-')) return 0;
    at = end + 1;
    if (i == 2 && end != stem.size()) return 0;
  }
  return numbers[0];
}

bool ProcessHasEnded(DWORD processId) {
  if (processId == GetCurrentProcessId()) return false;
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
  if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
  const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
}

void RemoveIfStale(const std::wstring& folder, const std::wstring& name) {
  const DWORD writer = WriterOfTemporary(name);
  if (writer == 0 || !ProcessHasEnded(writer)) return;
  DeleteFileW((NormalizeFolderPathW(folder, true) + name).c_str());
}

}  // namespace

std::wstring TemporaryPathFor(const std::wstring& path) {
  static std::atomic<unsigned> counter{0};
  return path + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetCurrentThreadId()) +
         L"-" + std::to_wstring(counter++) + kTemporarySuffix;
}

void RemoveStaleTemporaryFiles(const std::wstring& folder, bool recursive) {
  std::vector<std::wstring> names;
  if (!recursive) {
    ListFileNamesW(folder, std::wstring(L"*") + kTemporarySuffix, names);
    for (const std::wstring& name : names) RemoveIfStale(folder, name);
    return;
  }
  ListFilesRecursiveW(folder, names, {});
  for (const std::wstring& path : names) {
    std::wstring parent, name;
    if (SplitPathW(path, parent, name)) RemoveIfStale(parent, name);
  }
}

void RemoveStaleTemporaryFilesOf(const std::wstring& path) {
  std::wstring folder, file;
  if (!SplitPathW(path, folder, file)) return;
  std::vector<std::wstring> names;
  ListFileNamesW(folder, file + L".*" + kTemporarySuffix, names);
  for (const std::wstring& name : names) {
    // The pattern's "*" could also take in a temporary of a longer name that starts alike.
    if (name.compare(0, file.size() + 1, file + L".") == 0 && name.find(L'.', file.size() + 1) == name.rfind(L'.'))
      RemoveIfStale(folder, name);
  }
}

bool WriteAllBytes(HANDLE file, const char* data, size_t size) {
  while (size > 0) {
    DWORD piece = size > kMaxPiece ? kMaxPiece : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file, data, piece, &written, nullptr)) return false;
    if (written != piece) {
      SetLastError(ERROR_DISK_FULL);  // a short write without an error: the disk took no more
      return false;
    }
    data += piece;
    size -= piece;
  }
  return true;
}

bool ReplaceFileContents(const std::wstring& path, const FileContentWriter& write) {
  if (path.empty()) return false;
  // Windows refuses to replace a read-only file, as it refuses to open one for writing; check it
  // here so every system (Wine included) keeps such a file and reports the failure.
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  const std::wstring temporary = TemporaryPathFor(path);
  ScopedFileHandle file(
      CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  // A full disk may show only when the data is flushed or the handle closed, so both count.
  bool complete = write(file.get()) && FlushFileBuffers(file.get());
  DWORD error = complete ? 0 : GetLastError();
  if (!file.Close() && complete) {
    complete = false;
    error = GetLastError();
  }
  if (complete && MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  if (complete) error = GetLastError();
  DeleteFileW(temporary.c_str());
  // The caller learns why from GetLastError, as from any failed file call.
  SetLastError(error != 0 ? error : static_cast<DWORD>(ERROR_WRITE_FAULT));
  return false;
}

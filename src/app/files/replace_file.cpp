#include "app/files/replace_file.h"

#include <atomic>
#include <cstring>
#include <cwctype>
#include <vector>

#include "app/files/file_retry.h"
#include "app/files/file_util.h"

namespace {

constexpr DWORD kMaxPiece = 1u << 30;
constexpr wchar_t kTemporarySuffix[] = L".tmp";

// Whether a name is one TemporaryFile gives: <name>.<process>-<thread>-<n>.tmp.
bool IsTemporaryName(const std::wstring& name) {
  const size_t suffix = wcslen(kTemporarySuffix);
  if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, kTemporarySuffix) != 0) return false;
  const std::wstring stem = name.substr(0, name.size() - suffix);
  const size_t dot = stem.rfind(L'.');
  if (dot == std::wstring::npos || dot == 0) return false;
  size_t at = dot + 1;
  for (int i = 0; i < 3; ++i) {
    size_t end = at;
    while (end < stem.size() && iswdigit(stem[end])) ++end;
    if (end == at || end - at > 10) return false;
    const bool last = i == 2;
    if (last ? end != stem.size() : end >= stem.size() || stem[end] != L'-') return false;
    at = end + 1;
  }
  return true;
}

// Opening for delete succeeds only when no writer holds the file (writers share it for reading
// only); the file then goes with the handle.
void RemoveIfStale(const std::wstring& folder, const std::wstring& name) {
  if (!IsTemporaryName(name)) return;
  const std::wstring path = NormalizeFolderPathW(folder, true) + name;
  HANDLE file = CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

std::wstring FullPath(const std::wstring& path) {
  const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return path;
  std::wstring full(length, L'\0');
  const DWORD written = GetFullPathNameW(path.c_str(), length, &full[0], nullptr);
  if (written == 0 || written >= length) return path;
  full.resize(written);
  return full;
}

// Renames the file of an open handle (opened with DELETE access) over target.
bool RenameOpenFile(HANDLE file, const std::wstring& target) {
  const std::wstring full = FullPath(target);
  const size_t nameBytes = full.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(nameBytes);
  memcpy(info->FileName, full.c_str(), nameBytes + sizeof(wchar_t));  // FileName[1] holds the terminator
  return SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != FALSE;
}

std::wstring NewTemporaryPath(const std::wstring& path) {
  static std::atomic<unsigned> counter{0};
  return path + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetCurrentThreadId()) +
         L"-" + std::to_wstring(counter++) + kTemporarySuffix;
}

}  // namespace

TemporaryFile::TemporaryFile(const std::wstring& finalPath)
    : finalPath_(finalPath), path_(NewTemporaryPath(finalPath)) {}

TemporaryFile::~TemporaryFile() {
  if (!file_.valid() || moved_) return;
  // Marked for deletion while still held: no moment exists in which the file is free and whole.
  FILE_DISPOSITION_INFO disposition = {TRUE};
  if (!SetFileInformationByHandle(file_.get(), FileDispositionInfo, &disposition, sizeof(disposition))) {
    file_.Close();
    DeleteFileW(path_.c_str());
  }
}

bool TemporaryFile::Create(DWORD* error) {
  // The name is unique among live writers; a stale temporary of the same name (from an ended
  // process that had the same id) is overwritten.
  file_.Reset(
      OpenFileWithRetries(path_, GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, CREATE_ALWAYS, error));
  return file_.valid();
}

bool TemporaryFile::MoveOverFinal() {
  if (!file_.valid()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if (!RenameOpenFile(file_.get(), finalPath_)) return false;
  moved_ = true;
  file_.Close();
  return true;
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

bool WriteAllBytes(HANDLE file, const char* data, size_t size, DWORD piece_limit) {
  const DWORD limit = piece_limit == 0 || piece_limit > kMaxPiece ? kMaxPiece : piece_limit;
  while (size > 0) {
    DWORD piece = size > limit ? limit : static_cast<DWORD>(size);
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
  DWORD error = 0;
  {
    TemporaryFile temporary(path);
    if (temporary.Create(&error)) {
      // A full disk may show only when the data is flushed, so that counts.
      if (write(temporary.handle()) && FlushFileBuffers(temporary.handle()) && temporary.MoveOverFinal()) return true;
      error = GetLastError();
    }
  }  // a temporary left unmoved is deleted here
  // The caller learns why from GetLastError, as from any failed file call.
  SetLastError(error != 0 ? error : static_cast<DWORD>(ERROR_WRITE_FAULT));
  return false;
}

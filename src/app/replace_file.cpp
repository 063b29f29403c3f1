#include "app/replace_file.h"

#include <atomic>

#include "app/scoped_file_handle.h"

namespace {

constexpr DWORD kMaxPiece = 1u << 30;

// Unique per process, thread and call, so two writers of one file never share a temporary.
std::wstring TemporaryPathFor(const std::wstring& path) {
  static std::atomic<unsigned> counter{0};
  return path + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetCurrentThreadId()) +
         L"-" + std::to_wstring(counter++) + L".tmp";
}

}  // namespace

bool WriteAllBytes(HANDLE file, const char* data, size_t size) {
  while (size > 0) {
    DWORD piece = size > kMaxPiece ? kMaxPiece : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file, data, piece, &written, nullptr) || written != piece) return false;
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
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return false;
  const std::wstring temporary = TemporaryPathFor(path);
  ScopedFileHandle file(
      CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  // A full disk may show only when the data is flushed or the handle closed, so both count.
  bool complete = write(file.get()) && FlushFileBuffers(file.get());
  complete = file.Close() && complete;
  if (complete && MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  DeleteFileW(temporary.c_str());
  return false;
}

/*
 * Tells passing file errors from lasting ones and opens files through the header's retry loop,
 * which relies on that distinction.
 */
#include "app/files/file_retry.h"

bool IsPassingFileError(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED;
}

DWORD DecidingFileError(DWORD first, DWORD second) {
  // With first ERROR_FILE_NOT_FOUND and second ERROR_SHARING_VIOLATION the second wins; when both
  // are passing, the first stays.
  if (first == 0 || (IsPassingFileError(second) && !IsPassingFileError(first))) return second;
  return first;
}

HANDLE OpenFileWithRetries(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                           DWORD* error) {
  // Each try writes its result here, so the last one is returned.
  HANDLE handle = INVALID_HANDLE_VALUE;
  RetryFileOperation(
      [&] {
        handle = CreateFileW(path.c_str(), access, share, nullptr, disposition,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        return handle != INVALID_HANDLE_VALUE;
      },
      error);
  return handle;
}

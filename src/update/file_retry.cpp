/*
 * Sorts file errors into passing and lasting ones, opens files through the retry loop and closes
 * scoped handles.
 */
#include "update/file_retry.h"

bool IsPassingFileError(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED;
}

bool ScopedFileHandle::Close() {
  if (handle_ == INVALID_HANDLE_VALUE) return true;
  const bool closed = CloseHandle(handle_) != 0;
  // The handle is forgotten even when closing failed, so a second Close does nothing and returns
  // true.
  handle_ = INVALID_HANDLE_VALUE;
  return closed;
}

HANDLE OpenFileWithRetries(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                           DWORD* error) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  RetryFileOperation(
      [&] {
        // Nothing may disturb the last error after this call, because RetryFileOperation reads it
        // next.
        handle = CreateFileW(path.c_str(), access, share, nullptr, disposition,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        return handle != INVALID_HANDLE_VALUE;
      },
      error);
  return handle;
}

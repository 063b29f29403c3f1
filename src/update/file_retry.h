#pragma once

// A file that the running game or a virus scanner holds open for a moment is tried again: up to
// three tries, 150 ms apart, and only while the failure is one that goes away by itself.

#include <windows.h>

#include <cstdint>
#include <string>

constexpr int kFileTries = 3;
constexpr DWORD kFileRetryWaitMs = 150;

// ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION or ERROR_ACCESS_DENIED.
bool IsPassingFileError(DWORD error);

// Runs attempt() (returning true on success, with the Win32 error left in GetLastError() on
// failure) until it succeeds, the error is not a passing one, or three tries are spent.
// Returns whether it succeeded; *error receives the last Win32 error (0 on success).
template <typename Attempt>
bool RetryFileOperation(Attempt attempt, DWORD* error) {
  for (int tryNumber = 1;; ++tryNumber) {
    if (attempt()) {
      *error = 0;
      return true;
    }
    *error = GetLastError();
    if (tryNumber == kFileTries || !IsPassingFileError(*error)) return false;
    Sleep(kFileRetryWaitMs);
  }
}

// CreateFileW with the retries above. Invalid handle on failure, *error set.
HANDLE OpenFileWithRetries(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                           DWORD* error);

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

// Owns a file handle; INVALID_HANDLE_VALUE when empty.
class ScopedFileHandle {
 public:
  ScopedFileHandle() = default;
  explicit ScopedFileHandle(HANDLE handle) : handle_(handle) {}
  ~ScopedFileHandle() { Close(); }
  ScopedFileHandle(const ScopedFileHandle&) = delete;
  ScopedFileHandle& operator=(const ScopedFileHandle&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Reset(HANDLE handle) {
    Close();
    handle_ = handle;
  }
  // Closes now; false when CloseHandle failed (the last error says why).
  bool Close();

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// CreateFileW with the retries above. Invalid handle on failure, *error set.
HANDLE OpenFileWithRetries(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                           DWORD* error);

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
// failure) until it succeeds, or the error is not a passing one, or mayTryAgain(tries so far)
// says no; waitMs between tries. Returns whether it succeeded; *error receives the last Win32
// error (0 on success).
template <typename Attempt, typename MayTryAgain>
bool RetryWhilePassing(Attempt attempt, MayTryAgain mayTryAgain, DWORD waitMs, DWORD* error) {
  for (int tries = 1;; ++tries) {
    if (attempt()) {
      *error = 0;
      return true;
    }
    *error = GetLastError();
    if (!IsPassingFileError(*error) || !mayTryAgain(tries)) return false;
    Sleep(waitMs);
  }
}

// Three tries, 150 ms apart.
template <typename Attempt>
bool RetryFileOperation(Attempt attempt, DWORD* error) {
  return RetryWhilePassing(attempt, [](int tries) { return tries < kFileTries; }, kFileRetryWaitMs, error);
}

// For a lock that can take longer to go away (a helper process that outlives its parent): tries
// again every waitMs until budgetMs have gone by since the first try.
template <typename Attempt>
bool RetryFileOperationFor(Attempt attempt, DWORD budgetMs, DWORD waitMs, DWORD* error) {
  const ULONGLONG start = GetTickCount64();
  return RetryWhilePassing(attempt, [&](int) { return GetTickCount64() - start < budgetMs; }, waitMs, error);
}

// Of the Win32 errors of two failures (0 for none), the one that decides whether trying again can
// help: a passing error wins (that file may go through on a later try; the other one just fails
// again), then any error, then none.
DWORD DecidingFileError(DWORD first, DWORD second);

// CreateFileW with the retries above. Invalid handle on failure, *error set.
HANDLE OpenFileWithRetries(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                           DWORD* error);

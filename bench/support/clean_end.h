#pragma once

// Whether a measured program ended as it should: by itself, in time, with exit code 0. A crash
// or a hang on the way out is no measure. Header only.

#include <windows.h>

#include <cstdio>

namespace bench_support {

// Waits up to `patience_ms` for the process to end. False, with a line on stderr naming `what`,
// when it did not end in time (it is ended then) or ended with another code than 0.
inline bool EndedCleanly(HANDLE process, DWORD patience_ms, const wchar_t* what) {
  if (WaitForSingleObject(process, patience_ms) != WAIT_OBJECT_0) {
    TerminateProcess(process, 1);
    fwprintf(stderr, L"%ls did not end within %lu ms\n", what, patience_ms);
    return false;
  }
  DWORD code = STILL_ACTIVE;
  if (!GetExitCodeProcess(process, &code) || code != 0) {
    fwprintf(stderr, L"%ls ended with code 0x%lx, not 0\n", what, code);
    return false;
  }
  return true;
}

}  // namespace bench_support

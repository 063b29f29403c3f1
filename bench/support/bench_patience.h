#pragma once

// How long a bench waits for what it asked for (a paint, a task's end) before it gives up: a
// wait that never ends fails the bench, named, rather than stall its driver. Header only.

#include <windows.h>

#include <cstdio>
#include <functional>

#include "bench_clock.h"

namespace bench_support {

// Far above any wait a working bench makes, even on a loaded machine.
constexpr double kPatienceSeconds = 120;

// Ends the bench with exit code 3, naming what did not come.
[[noreturn]] inline void FailWaiting(const char* what) {
  fprintf(stderr, "bench failed: %s did not come within %.0f s\n", what, kPatienceSeconds);
  fflush(stdout);
  fflush(stderr);
  ExitProcess(3);
}

// Serves this thread's messages until done() holds; fails the bench once the patience is spent.
inline void PumpUntil(const std::function<bool()>& done, const char* what) {
  const double deadline = Seconds() + kPatienceSeconds;
  MSG msg;
  while (!done()) {
    if (Seconds() > deadline) FailWaiting(what);
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    } else {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
  }
}

}  // namespace bench_support

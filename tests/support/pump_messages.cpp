/*
 * Keeps a thread's messages flowing while it waits for a condition, which is checked on that same
 * thread between dispatches.
 */
#include "support/pump_messages.h"

void PumpPendingMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

bool PumpMessagesUntil(const std::function<bool()>& condition, DWORD milliseconds, HANDLE wake) {
  const DWORD start = GetTickCount();
  for (;;) {
    PumpPendingMessages();
    if (condition()) return true;
    // Unsigned subtraction stays right when the tick count wraps: start 0xFFFFFFF0 and now 0x10
    // give 32 ms.
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= milliseconds) return false;
    // The queue was drained above, so newly arriving input ends this wait early.
    MsgWaitForMultipleObjects(wake ? 1 : 0, wake ? &wake : nullptr, FALSE, milliseconds - elapsed,
                              QS_ALLINPUT);
  }
}

bool PollUntil(const std::function<bool()>& check, DWORD milliseconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (check()) return true;
    if (GetTickCount() - start > milliseconds) return false;
    PumpPendingMessages();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

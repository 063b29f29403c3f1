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
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= milliseconds) return false;
    MsgWaitForMultipleObjects(wake ? 1 : 0, wake ? &wake : nullptr, FALSE, milliseconds - elapsed,
                              QS_ALLINPUT);
  }
}

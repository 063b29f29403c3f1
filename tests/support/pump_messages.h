#pragma once

#include <windows.h>

#include <functional>

// Dispatches the thread's messages until condition holds; false when it still does not after
// the given time. Waits on the message queue (and on wake, when given), never sleeps.
bool PumpMessagesUntil(const std::function<bool()>& condition, DWORD milliseconds = 10000,
                       HANDLE wake = nullptr);

// Dispatches what is queued now, without waiting.
void PumpPendingMessages();

// Asks check again and again until it holds, dispatching the thread's messages and waiting a few
// milliseconds between asks (for what other threads do meanwhile); false after the time.
bool PollUntil(const std::function<bool()>& check, DWORD milliseconds = 10000);

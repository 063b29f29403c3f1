#pragma once

#include <windows.h>

namespace qor_comp {

// Waits for `object` until the GetTickCount64 time `deadline`, meanwhile handling the messages
// other threads send to the calling thread's windows: a dialog owned by one of them may send to
// its owner while it closes, and a plain wait would then hold both threads. True when the object
// was signalled in time.
bool WaitServingSends(HANDLE object, ULONGLONG deadline);

}  // namespace qor_comp

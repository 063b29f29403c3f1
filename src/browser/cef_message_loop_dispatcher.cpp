#include "browser/cef_message_loop_dispatcher.h"

#include <atomic>

#include "browser/wrapper/cef_app.h"

namespace qor_comp {
namespace {

std::atomic<bool> workPending{false};

// Paints and mouse moves come too often to each run engine work.
bool IsFrequent(UINT message) { return message == WM_PAINT || message == WM_NCMOUSEMOVE || message == WM_MOUSEMOVE; }

}  // namespace

bool CefMessageLoopDispatcher::Dispatch(const MSG& message) {
  TranslateMessage(&message);
  DispatchMessageW(&message);
  if (!IsFrequent(message.message)) workPending = true;
  MSG next;
  if (workPending && !PeekMessageW(&next, nullptr, 0, 0, PM_NOREMOVE)) {
    CefDoMessageLoopWork();
    workPending = false;
  }
  return true;
}

}  // namespace qor_comp

/*
 * Makes the hidden start-up window and later gives it a child from another thread; the close is
 * posted because only a window's own thread can destroy it.
 */
#include "browser/engine_ui_window_task.h"

namespace qor_comp {

void EngineUiWindowTask::Execute() {
  CreateWindowExW(0, L"Static", L"", WS_CHILD, 0, 0, 0, 0, hiddenWindow_, nullptr, GetModuleHandleW(nullptr), nullptr);
  PostMessageW(hiddenWindow_, WM_CLOSE, 0, 0);
}

HWND CreateEngineStartupWindow() {
  return CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

}  // namespace qor_comp

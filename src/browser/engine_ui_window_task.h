#pragma once

#include <windows.h>

#include "browser/wrapper/cef_task.h"

namespace qor_comp {

// Runs on the engine's UI thread once it starts: gives the launcher's hidden start-up window a
// child owned by that thread, then asks the hidden window to close (it goes when thread 0's loop
// handles that). Off-screen rendering needs the engine's UI thread to have met a window.
class EngineUiWindowTask : public CefTask {
 public:
  explicit EngineUiWindowTask(HWND hiddenWindow) : hiddenWindow_(hiddenWindow) {}
  void Execute() override;

 private:
  HWND hiddenWindow_;
  IMPLEMENT_REFCOUNTING(EngineUiWindowTask);
};

// The hidden start-up window of thread 0.
HWND CreateEngineStartupWindow();

}  // namespace qor_comp

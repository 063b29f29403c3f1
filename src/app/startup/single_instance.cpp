#include "app/startup/single_instance.h"

#include <windows.h>

#include "app/system/window_marks.h"
#include "ui/core/window/owned_windows.h"

namespace {

// Asks a hidden main window to show itself (its first custom message).
constexpr UINT kShowMainMessage = 2026;

}  // namespace

bool ClaimSingleInstance() {
  HANDLE semaphore = CreateSemaphoreW(nullptr, 1, 1, kLauncherWindowProperty);
  if (semaphore != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(semaphore);
    return false;
  }
  // Held until the process ends; the system releases it then.
  return true;
}

bool HandOverToRunningLauncher() {
  HWND window = FindFirstMarkedWindow(kLauncherWindowProperty);
  if (window == nullptr) return false;
  if (!IsWindowVisible(window)) PostMessageW(window, kShowMainMessage, 0, 0);
  // With the box it waits on in front, and the keyboard there.
  ui::BringWindowForward(window);
  return true;
}

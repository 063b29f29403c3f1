#include "app/launcher_process.h"

#include <windows.h>

#include "app/self_update.h"

void RunLauncherProcess() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  StartSelfUpdateAtExit(false, false, false);
}

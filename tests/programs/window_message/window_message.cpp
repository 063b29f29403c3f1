// Posts one window message to the first top-level window marked with a window property, the way
// the game and a second launcher reach the launcher's main window. Used by the demo and the
// benches to ask the launcher for a pass and to close it and the stand-in game.
//
//   window_message.exe <property> <message> <wParam> <lParam> [wait ms]
//
// Waits up to `wait ms` (default 30000) for the window to appear. Exit code 0 when posted, 1
// when no such window appeared, 2 on a bad command line.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

#include "app/system/window_marks.h"

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 5 || argc > 6) return 2;
  std::wstring property = argv[1];
  UINT message = static_cast<UINT>(wcstoul(argv[2], nullptr, 10));
  WPARAM wParam = static_cast<WPARAM>(_wcstoi64(argv[3], nullptr, 10));
  LPARAM lParam = static_cast<LPARAM>(_wcstoi64(argv[4], nullptr, 10));
  DWORD wait = argc == 6 ? wcstoul(argv[5], nullptr, 10) : 30000;
  LocalFree(argv);

  DWORD start = GetTickCount();
  for (;;) {
    if (HWND window = FindFirstMarkedWindow(property.c_str())) return PostMessageW(window, message, wParam, lParam) ? 0 : 1;
    if (GetTickCount() - start >= wait) return 1;
    Sleep(50);  // polls another process's windows: there is nothing to wait on
  }
}

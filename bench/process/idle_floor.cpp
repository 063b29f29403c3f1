// The floors for the launcher's idle CPU, each a program that runs until it is killed:
//
//   bench_process.exe                 waits 2 ms in a loop, as the worker thread's tick does when
//                                     there is nothing to drive (the design's own floor)
//   bench_process.exe window shown    a 1340 x 750 layered window, shown (or hidden), blocked on
//   bench_process.exe window hidden   its messages: what a window costs that wakes for nothing
#include <windows.h>
#include <shellapi.h>

#include <cwchar>

#include "../support/reference_window.h"

namespace {

int WaitInTicks() {
  HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  for (;;) WaitForSingleObject(never, 2);
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv && argc == 3 && wcscmp(argv[1], L"window") == 0) {
    if (wcscmp(argv[2], L"hidden") == 0) {
      return bench_support::RunReferenceWindow(L"IdleFloorWindow", DefWindowProcW,
                                               [](HWND window) { ShowWindow(window, SW_HIDE); });
    }
    return bench_support::RunReferenceWindow(L"IdleFloorWindow", DefWindowProcW, nullptr);
  }
  return WaitInTicks();
}

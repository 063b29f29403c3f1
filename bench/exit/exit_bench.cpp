// The time from the player's exit choice to the end of the process, for the launcher and for the
// least a Windows program must do to end on the same choice, measured by the same code.
//
//   bench_exit.exe window                     the reference: one 1340 x 750 layered window,
//                                             marked with the property "ExitBenchReference",
//                                             that ends its process on the exit choice
//   bench_exit.exe exit <property> [settle] [picker]
//                                             waits for the first window marked with the
//                                             property (and, with "picker", for a visible
//                                             dialog window of its process, the folder picker),
//                                             lets it settle for `settle` ms (default 0), makes
//                                             the exit choice and waits for the window's process
//                                             to end; prints "exit_ms <ms>", or fails (1)
//                                             when it did not end cleanly (exit code not 0)
//
// The exit choice is what the tray menu's "Exit" item sends the main window: WM_COMMAND with the
// item id 2028. Exit code 0 when measured, 1 when the window never came or the process did not
// end within a minute or not with exit code 0, 2 on a bad command line.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>

#include "app/system/window_marks.h"
#include "../support/clean_end.h"
#include "../support/bench_clock.h"
#include "../support/reference_window.h"
#include "support/process_windows.h"

namespace {

constexpr UINT kExitItemId = 2028;
constexpr DWORD kPatienceMs = 60000;
const wchar_t kReferenceMark[] = L"ExitBenchReference";

LRESULT CALLBACK ReferenceProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND && LOWORD(wparam) == kExitItemId) {
    DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// The shell's folder picker of the process: a visible dialog window holding the folder tree, so
// that a message box is not taken for it.
HWND FindPickerOf(DWORD processId) {
  return testing_support::FindProcessWindow(processId, [](HWND window) {
    return testing_support::IsVisibleDialog(window) && FindWindowExW(window, nullptr, L"SysTreeView32", nullptr);
  });
}

// Another process's windows give nothing to wait on: they are polled.
template <typename Find>
bool PollFor(Find find) {
  const DWORD begun = GetTickCount();
  while (!find()) {
    if (GetTickCount() - begun >= kPatienceMs) return false;
    Sleep(20);
  }
  return true;
}

int MeasureExit(const wchar_t* property, DWORD settleMs, bool withPicker) {
  HWND window = nullptr;
  if (!PollFor([&] { return (window = FindFirstMarkedWindow(property)) != nullptr; })) return 1;
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  if (withPicker && !PollFor([&] { return FindPickerOf(process_id) != nullptr; })) return 1;
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, process_id);
  if (!process) return 1;
  Sleep(settleMs);
  const double start = bench_support::Seconds();
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(kExitItemId, 0), 0);
  // A crash or a failure on the way out is no fast exit.
  const bool clean = bench_support::EndedCleanly(process, kPatienceMs, L"the marked window's process");
  const double end = bench_support::Seconds();
  CloseHandle(process);
  if (!clean) return 1;
  wprintf(L"exit_ms %.1f\n", (end - start) * 1000.0);
  return 0;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv && argc == 2 && wcscmp(argv[1], L"window") == 0) {
    return bench_support::RunReferenceWindow(L"ExitBenchReference", ReferenceProc,
                                             [](HWND window) { MarkWindow(window, kReferenceMark); });
  }
  if (argv && argc >= 3 && argc <= 5 && wcscmp(argv[1], L"exit") == 0) {
    const bool withPicker = argc == 5 && wcscmp(argv[4], L"picker") == 0;
    if (argc == 5 && !withPicker) return 2;
    return MeasureExit(argv[2], argc >= 4 ? wcstoul(argv[3], nullptr, 10) : 0, withPicker);
  }
  fwprintf(stderr, L"usage: bench_exit.exe window | exit <property> [settle ms] [picker]\n");
  return 2;
}

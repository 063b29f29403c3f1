// The time from the player's exit choice to the end of the process, for the launcher and for the
// least a Windows program must do to end on the same choice, measured by the same code.
//
//   bench_exit.exe window                     the reference: one 1340 x 750 layered window,
//                                             marked with the property "ExitBenchReference",
//                                             that ends its process on the exit choice
//   bench_exit.exe exit <property> [settle]   waits for the first window marked with the
//                                             property, lets it settle for `settle` ms (default
//                                             0), makes the exit choice and waits for the
//                                             window's process to end; prints "exit_ms <ms>"
//
// The exit choice is what the tray menu's "Exit" item sends the main window: WM_COMMAND with the
// item id 2028. Exit code 0 when measured, 1 when the window never came or the process did not
// end within a minute, 2 on a bad command line.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "app/system/window_marks.h"
#include "../support/bench_clock.h"

namespace {

constexpr int kWidth = 1340;
constexpr int kHeight = 750;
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

// One layered window with an opaque surface, centred, shown and marked; then a message loop.
int RunReferenceWindow() {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = ReferenceProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"ExitBenchReference";
  RegisterClassW(&window_class);
  const int left = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
  HWND window = CreateWindowExW(WS_EX_LAYERED, window_class.lpszClassName, L"Reference", WS_POPUP, left, top,
                                kWidth, kHeight, nullptr, nullptr, window_class.hInstance, nullptr);
  if (!window) return 1;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = -kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP surface = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, surface);
  auto* pixels = static_cast<DWORD*>(bits);
  std::fill(pixels, pixels + kWidth * kHeight, 0xFF1C2330u);
  POINT origin = {0, 0};
  POINT position = {left, top};
  SIZE size = {kWidth, kHeight};
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ShowWindow(window, SW_SHOWNOACTIVATE);
  UpdateLayeredWindow(window, screen, &position, &size, memory, &origin, 0, &blend, ULW_ALPHA);
  MarkWindow(window, kReferenceMark);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  SelectObject(memory, previous);
  DeleteObject(surface);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return 0;
}

int MeasureExit(const wchar_t* property, DWORD settleMs) {
  HWND window = nullptr;
  const DWORD begun = GetTickCount();
  // Another process's window gives nothing to wait on: it is polled.
  while (!(window = FindFirstMarkedWindow(property)) && GetTickCount() - begun < kPatienceMs) Sleep(20);
  if (!window) return 1;
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, process_id);
  if (!process) return 1;
  Sleep(settleMs);
  const double start = bench_support::Seconds();
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(kExitItemId, 0), 0);
  const bool ended = WaitForSingleObject(process, kPatienceMs) == WAIT_OBJECT_0;
  const double end = bench_support::Seconds();
  CloseHandle(process);
  if (!ended) return 1;
  wprintf(L"exit_ms %.1f\n", (end - start) * 1000.0);
  return 0;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv && argc == 2 && wcscmp(argv[1], L"window") == 0) return RunReferenceWindow();
  if (argv && (argc == 3 || argc == 4) && wcscmp(argv[1], L"exit") == 0) {
    return MeasureExit(argv[2], argc == 4 ? wcstoul(argv[3], nullptr, 10) : 0);
  }
  fwprintf(stderr, L"usage: bench_exit.exe window | exit <property> [settle ms]\n");
  return 2;
}

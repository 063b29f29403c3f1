// Start-up of the launcher against the least a Windows program must do to show a window like
// its main window, measured in the same run.
//
//   bench_startup.exe window [event]          the reference: one 1340 x 750 layered window, its
//                                             surface handed over with UpdateLayeredWindow; then
//                                             it marks the window and sets the named event
//   bench_startup.exe compare <launcher> <n>  starts the reference and the launcher in turn, n
//                                             times each, and prints the medians and ratios
//   bench_startup.exe working_set <property>  the working set of the process whose window is
//                                             marked with the property (the reference's is
//                                             "StartupBenchReference"), as "working_set_mib <n>";
//                                             run.sh reads it from a launcher that downloads
//
// A run's time goes from CreateProcess to the moment the program's first frame is on the screen:
// for the launcher, its layered window visible and its UI thread waiting for input (it paints the
// window's first surface before it first waits, so the time covers its first
// UpdateLayeredWindow); for the reference (a console program, which has no input-idle state), the
// event it sets right after its first UpdateLayeredWindow. The working set is read once the window
// is shown. Each program is then closed with WM_CLOSE and waited for.
//
// The launcher's windows report the length of their first three paints to a debugger
// (OutputDebugString "ui::Window paint <n>: <ms> ms, ..."): after the timed runs, the launcher
// is started as many times again under this program as its debugger, which reads them. Those
// runs are not timed (a debugger slows a start-up down); the paints are timed by the launcher.
// Changes made while a paint runs join the next one, so a start-up may need fewer than three:
// the paints that follow the first within three seconds are taken.
#include <windows.h>
#include <psapi.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "app/system/window_marks.h"
#include "../support/clean_end.h"
#include "../support/reference_window.h"

namespace {

constexpr DWORD kPatienceMs = 120000;
constexpr DWORD kLaterPaintsMs = 3000;  // after the first paint
const wchar_t kReferenceMark[] = L"StartupBenchReference";

LRESULT CALLBACK ReferenceProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) {
    DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// The event the reference sets once its first frame is handed over (named on its command line).
HANDLE g_frame_event = nullptr;

// Shown with activation, as the launcher shows its main window; marked, and its frame event set,
// once its surface is handed over.
int RunReferenceWindow(const wchar_t* frame_event) {
  if (frame_event && !(g_frame_event = OpenEventW(EVENT_MODIFY_STATE, FALSE, frame_event))) return 5;
  return bench_support::RunReferenceWindow(
      kReferenceMark, ReferenceProc,
      [](HWND window) {
        MarkWindow(window, kReferenceMark);
        if (g_frame_event) SetEvent(g_frame_event);
      },
      SW_SHOWNORMAL);
}

struct Search {
  DWORD process;
  HWND found;
};

// A visible layered top-level window of the process, or null.
HWND ShownLayeredWindow(DWORD process) {
  Search search = {process, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* search = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != search->process || !IsWindowVisible(window)) return TRUE;
        if (!(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED)) return TRUE;
        search->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

double WorkingSetMiB(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  if (!GetProcessMemoryInfo(process, &counters, sizeof(counters))) return 0;
  return counters.WorkingSetSize / (1024.0 * 1024.0);
}

// The working set of the process of the first window marked with the property, once there is one.
int PrintWorkingSet(const wchar_t* property) {
  HWND window = nullptr;
  const DWORD begun = GetTickCount();
  while (!(window = FindFirstMarkedWindow(property))) {
    if (GetTickCount() - begun >= kPatienceMs) return 1;
    Sleep(20);  // another process's window gives nothing to wait on
  }
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process_id);
  if (!process) return 1;
  const double mib = WorkingSetMiB(process);
  CloseHandle(process);
  if (mib <= 0) return 1;
  wprintf(L"working_set_mib %.1f\n", mib);
  return 0;
}

struct RunResult {
  bool ok = false;
  double milliseconds = 0;
  double workingSetMiB = 0;
};

// Starts `command` in `folder` (the current one when empty) with the creation flags given.
bool StartProcess(const std::wstring& command, const std::wstring& folder, DWORD flags, PROCESS_INFORMATION& process) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  std::wstring line = command;
  return CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, flags, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process) != FALSE;
}

// The reference's window, which it marks once its surface has been handed over, or null.
HWND MarkedReferenceWindow(DWORD process) {
  for (HWND window : FindMarkedWindows(kReferenceMark)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == process && IsWindowVisible(window)) return window;
  }
  return nullptr;
}

// The launcher's first frame: once its UI thread first waits for input, its layered window shown.
HWND LauncherFrameShown(const PROCESS_INFORMATION& process) {
  WaitForInputIdle(process.hProcess, kPatienceMs);
  // The window is polled: another process's window gives nothing to wait on.
  HWND window = nullptr;
  const DWORD begun = GetTickCount();
  while (!(window = ShownLayeredWindow(process.dwProcessId)) && GetTickCount() - begun < kPatienceMs) Sleep(0);
  return window;
}

// The reference's first frame: it sets the event once its surface is handed over (a console
// program has no input-idle state to wait for, and polling for its window would load the Wine
// server while it starts).
HWND ReferenceFrameShown(const PROCESS_INFORMATION& process, HANDLE frame) {
  const HANDLE either[] = {frame, process.hProcess};
  if (WaitForMultipleObjects(2, either, FALSE, kPatienceMs) != WAIT_OBJECT_0) return nullptr;
  return MarkedReferenceWindow(process.dwProcessId);
}

// One timed start of `command`: with `frame`, the reference (started without a console, as the
// launcher, a program of the Windows subsystem, is), whose first frame sets that event; else the
// launcher. A failure says on stderr which step failed.
RunResult RunOnce(const std::wstring& command, const std::wstring& folder, HANDLE frame) {
  RunResult result;
  PROCESS_INFORMATION process = {};
  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  if (frame) ResetEvent(frame);
  QueryPerformanceCounter(&start);
  if (!StartProcess(command, folder, frame ? DETACHED_PROCESS : 0, process)) {
    fwprintf(stderr, L"%ls could not be started (error %lu)\n", command.c_str(), GetLastError());
    return result;
  }
  HWND window = frame ? ReferenceFrameShown(process, frame) : LauncherFrameShown(process);
  QueryPerformanceCounter(&now);
  if (window) {
    result.ok = true;
    result.milliseconds = 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / frequency.QuadPart;
    // The shown window settles (a fade-in) before its memory is read.
    Sleep(1500);
    result.workingSetMiB = WorkingSetMiB(process.hProcess);
    PostMessageW(window, WM_CLOSE, 0, 0);
  } else {
    fwprintf(stderr, L"%ls showed no frame within %lu ms\n", command.c_str(), kPatienceMs);
  }
  // A crash, at the start or at the close, is no start measured.
  if (!bench_support::EndedCleanly(process.hProcess, kPatienceMs, command.c_str())) result.ok = false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return result;
}

// The paints one debugged run of the launcher reported.
struct PaintReport {
  bool ok = false;
  std::vector<double> milliseconds;  // paint 1, 2, 3
  std::vector<std::string> lines;
};

std::string DebugString(HANDLE process, const OUTPUT_DEBUG_STRING_INFO& info) {
  const size_t unit = info.fUnicode ? 2 : 1;
  std::vector<char> bytes(static_cast<size_t>(info.nDebugStringLength) * unit);
  SIZE_T read = 0;
  if (bytes.empty() || !ReadProcessMemory(process, info.lpDebugStringData, bytes.data(), bytes.size(), &read)) return {};
  std::string text;
  for (size_t i = 0; i + unit <= read; i += unit) {
    if (bytes[i] == 0 && (unit == 1 || bytes[i + 1] == 0)) break;
    text += bytes[i];  // the reports are ASCII
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Takes "ui::Window paint <n>: <ms> ms ..." into the report.
void TakePaintLine(const std::string& line, PaintReport& report) {
  int number = 0;
  double ms = 0;
  if (sscanf(line.c_str(), "ui::Window paint %d: %lf ms", &number, &ms) != 2) return;
  if (number != static_cast<int>(report.milliseconds.size()) + 1) return;
  report.milliseconds.push_back(ms);
  report.lines.push_back(line);
}

// Runs the launcher as its debugger until its window reported three paints, then lets it go and
// closes it.
PaintReport RunDebugged(const std::wstring& command, const std::wstring& folder) {
  PaintReport report;
  PROCESS_INFORMATION process = {};
  if (!StartProcess(command, folder, DEBUG_ONLY_THIS_PROCESS, process)) return report;
  bool attached = true;
  const DWORD begun = GetTickCount();
  DWORD first_paint = 0;
  auto waited_enough = [&] {
    if (report.milliseconds.empty()) return GetTickCount() - begun >= kPatienceMs;
    if (first_paint == 0) first_paint = GetTickCount();
    return GetTickCount() - first_paint >= kLaterPaintsMs;
  };
  while (attached && report.milliseconds.size() < 3 && !waited_enough()) {
    DEBUG_EVENT event = {};
    if (!WaitForDebugEvent(&event, 100)) continue;
    DWORD status = DBG_CONTINUE;
    switch (event.dwDebugEventCode) {
      case CREATE_PROCESS_DEBUG_EVENT:
        if (event.u.CreateProcessInfo.hFile) CloseHandle(event.u.CreateProcessInfo.hFile);
        break;
      case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile) CloseHandle(event.u.LoadDll.hFile);
        break;
      case EXCEPTION_DEBUG_EVENT:
        // The loader's breakpoint goes on; any other exception is the program's own to handle.
        if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) status = DBG_EXCEPTION_NOT_HANDLED;
        break;
      case OUTPUT_DEBUG_STRING_EVENT:
        TakePaintLine(DebugString(process.hProcess, event.u.DebugString), report);
        break;
      case EXIT_PROCESS_DEBUG_EVENT:
        attached = false;
        break;
      default:
        break;
    }
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
  }
  report.ok = !report.milliseconds.empty();
  if (attached) DebugActiveProcessStop(process.dwProcessId);
  if (HWND window = ShownLayeredWindow(process.dwProcessId)) PostMessageW(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.hProcess, kPatienceMs) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return report;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

int Compare(const std::wstring& launcher, int runs) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::wstring frame_name = L"StartupBenchFrame-" + std::to_wstring(GetCurrentProcessId());
  const std::wstring reference = L"\"" + std::wstring(self) + L"\" window " + frame_name;
  const std::unique_ptr<void, decltype(&CloseHandle)> frame_event(
      CreateEventW(nullptr, TRUE, FALSE, frame_name.c_str()), &CloseHandle);
  HANDLE frame = frame_event.get();
  if (!frame) {
    fwprintf(stderr, L"the reference's frame event could not be made (error %lu)\n", GetLastError());
    return 1;
  }
  std::vector<double> reference_ms, launcher_ms, reference_mib, launcher_mib;
  for (int i = 0; i < runs; ++i) {
    RunResult a = RunOnce(reference, L"", frame);
    RunResult b = RunOnce(L"\"" + launcher + L"\"", FolderOf(launcher), nullptr);
    if (!a.ok || !b.ok) {
      fwprintf(stderr, L"run %d failed (reference %d, launcher %d)\n", i + 1, a.ok, b.ok);
      return 1;
    }
    wprintf(L"run %d: reference %.0f ms, launcher %.0f ms\n", i + 1, a.milliseconds, b.milliseconds);
    reference_ms.push_back(a.milliseconds);
    launcher_ms.push_back(b.milliseconds);
    reference_mib.push_back(a.workingSetMiB);
    launcher_mib.push_back(b.workingSetMiB);
  }
  const double ref = Median(reference_ms);
  const double own = Median(launcher_ms);
  const double limit = 2 * ref;
  const double mib = Median(launcher_mib);
  wprintf(L"floor: the reference, a program that shows one 1340 x 750 layered window with an opaque surface handed "
          L"over and then waits for messages\n");
  wprintf(L"start to first shown frame (median of %d): reference %.0f ms, launcher %.0f ms\n", runs, ref, own);
  wprintf(L"  launcher / reference = %.2f; launcher / (2 x reference) = %.2f (target <= 1)\n",
          ref > 0 ? own / ref : 0.0, limit > 0 ? own / limit : 0.0);
  // Read right after the start: the update pass has failed at once, nothing downloads, no browser.
  wprintf(L"working set with the window shown, the update pass failed at once: reference %.1f MiB, launcher %.1f MiB\n",
          Median(reference_mib), mib);
  wprintf(L"  launcher / 50 MiB = %.2f (target <= 1)\n", mib / 50.0);

  std::vector<std::vector<double>> paints(3);
  for (int i = 0; i < runs; ++i) {
    const PaintReport report = RunDebugged(L"\"" + launcher + L"\"", FolderOf(launcher));
    if (!report.ok) {
      fwprintf(stderr, L"debugged run %d: the window reported no paint\n", i + 1);
      return 1;
    }
    for (size_t p = 0; p < report.milliseconds.size(); ++p) paints[p].push_back(report.milliseconds[p]);
    if (i == 0) {
      for (const std::string& line : report.lines) wprintf(L"  %hs\n", line.c_str());
    }
  }
  wprintf(L"first paints of the main window (median of the runs that had it, of %d):", runs);
  for (size_t p = 0; p < paints.size(); ++p) {
    if (paints[p].empty()) {
      wprintf(L" paint %d none;", static_cast<int>(p + 1));
    } else {
      wprintf(L" paint %d %.1f ms in %d runs;", static_cast<int>(p + 1), Median(paints[p]),
              static_cast<int>(paints[p].size()));
    }
  }
  wprintf(L"\n");
  wprintf(L"  first paint / 80 ms = %.2f (target <= 1)\n", Median(paints[0]) / 80.0);
  return 0;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv && (argc == 2 || argc == 3) && wcscmp(argv[1], L"window") == 0) {
    return RunReferenceWindow(argc == 3 ? argv[2] : nullptr);
  }
  if (argv && argc == 4 && wcscmp(argv[1], L"compare") == 0) return Compare(argv[2], _wtoi(argv[3]));
  if (argv && argc == 3 && wcscmp(argv[1], L"working_set") == 0) return PrintWorkingSet(argv[2]);
  fwprintf(stderr, L"usage: bench_startup.exe window [event] | compare <launcher.exe> <runs> | working_set <property>\n");
  return 2;
}

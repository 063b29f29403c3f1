// Times the patchers. Run by bench/patch/run.py, which makes the files, times Debian's bspatch on
// the same patch in the same run and prints the ratios.
//
//   bench_patch.exe one <streamed|memory> OLD NEW PATCH
//       applies one patch; prints "seconds S" and "peak_mib M" (peak working set of this process)
//   bench_patch.exe many <streamed|memory> FOLDER COUNT
//       applies FOLDER\<i>.patch to FOLDER\<i>.old into FOLDER\<i>.new for i < COUNT; prints
//       "seconds S" and "peak_mib M"

#include <windows.h>
#include <psapi.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "update/patcher.h"

namespace {

double Now() {
  LARGE_INTEGER counter, frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double PeakMib() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) return -1;
  return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

bool Patch(bool streamed, const std::wstring& oldPath, const std::wstring& newPath,
           const std::wstring& patchPath) {
  if (!streamed) return PatchFileInMemoryW(oldPath.c_str(), newPath.c_str(), patchPath.c_str()) == 0;
  uint32_t error = 0;
  const int32_t result =
      PatchFileStreamedW(oldPath.c_str(), newPath.c_str(), patchPath.c_str(), &error);
  if (result != 0) fwprintf(stderr, L"%ls: result %d error %u\n", patchPath.c_str(), result, error);
  return result == 0;
}

int Usage() {
  fprintf(stderr,
          "usage: bench_patch one <streamed|memory> OLD NEW PATCH\n"
          "       bench_patch many <streamed|memory> FOLDER COUNT\n");
  return 2;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 3) return Usage();
  const std::wstring what = argv[1];
  const std::wstring mode = argv[2];
  if (mode != L"streamed" && mode != L"memory") return Usage();
  const bool streamed = mode == L"streamed";

  const double start = Now();
  if (what == L"one" && argc == 6) {
    if (!Patch(streamed, argv[3], argv[4], argv[5])) return 1;
  } else if (what == L"many" && argc == 5) {
    const std::wstring folder = std::wstring(argv[3]) + L"\\";
    const int count = _wtoi(argv[4]);
    for (int i = 0; i < count; ++i) {
      const std::wstring base = folder + std::to_wstring(i);
      if (!Patch(streamed, base + L".old", base + L".new", base + L".patch")) return 1;
    }
  } else {
    return Usage();
  }
  printf("seconds %.3f\npeak_mib %.1f\n", Now() - start, PeakMib());
  return 0;
}

// Times the patchers. Run by bench/patch/run.py, which makes the files, runs the patchers and the
// floor in turns and prints the ratios.
//
//   bench_patch.exe one <streamed|memory|floor> OLD NEW PATCH
//       applies one patch (or the floor's operations for it); prints "seconds S" and "peak_mib M"
//       (peak working set of this process)
//   bench_patch.exe many <streamed|memory|floor> FOLDER COUNT
//       applies FOLDER\<i>.patch to FOLDER\<i>.old into FOLDER\<i>.new for i < COUNT; prints
//       "seconds S" and "peak_mib M". "floor" does the same file operations per file without
//       patching: the least any apply of these files can cost on this system.

#include <windows.h>
#include <psapi.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "update/patch/patcher.h"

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

// Opens the file and reads it whole into bytes.
bool ReadAll(const std::wstring& path, std::string* bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  DWORD got = 0;
  bool read = GetFileSizeEx(file, &size) && (bytes->resize(static_cast<size_t>(size.QuadPart)), true) &&
              ReadFile(file, &(*bytes)[0], static_cast<DWORD>(bytes->size()), &got, nullptr) &&
              got == bytes->size();
  CloseHandle(file);
  return read;
}

// What an apply does to one file, minus the patching: read the old file and the patch, write the
// new file (here the old bytes, within a few hundred bytes of its size) beside its name and
// rename it into place.
bool Floor(const std::wstring& oldPath, const std::wstring& newPath, const std::wstring& patchPath) {
  std::string old, patch;
  if (!ReadAll(oldPath, &old) || !ReadAll(patchPath, &patch)) return false;
  const std::wstring temporary = newPath + L".floor";
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool wrote = WriteFile(file, old.data(), static_cast<DWORD>(old.size()), &written, nullptr) &&
                     written == old.size();
  return CloseHandle(file) && wrote &&
         MoveFileExW(temporary.c_str(), newPath.c_str(), MOVEFILE_REPLACE_EXISTING);
}

enum class Mode { kStreamed, kMemory, kFloor };

bool Run(Mode mode, const std::wstring& oldPath, const std::wstring& newPath, const std::wstring& patchPath) {
  if (mode == Mode::kFloor) return Floor(oldPath, newPath, patchPath);
  return Patch(mode == Mode::kStreamed, oldPath, newPath, patchPath);
}

int Usage() {
  fprintf(stderr,
          "usage: bench_patch one <streamed|memory|floor> OLD NEW PATCH\n"
          "       bench_patch many <streamed|memory|floor> FOLDER COUNT\n");
  return 2;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 3) return Usage();
  const std::wstring what = argv[1];
  const std::wstring mode = argv[2];
  if (mode != L"streamed" && mode != L"memory" && mode != L"floor") return Usage();
  const Mode run = mode == L"streamed" ? Mode::kStreamed : mode == L"memory" ? Mode::kMemory : Mode::kFloor;

  const double start = Now();
  if (what == L"one" && argc == 6) {
    if (!Run(run, argv[3], argv[4], argv[5])) return 1;
  } else if (what == L"many" && argc == 5) {
    const std::wstring folder = std::wstring(argv[3]) + L"\\";
    const int count = _wtoi(argv[4]);
    for (int i = 0; i < count; ++i) {
      const std::wstring base = folder + std::to_wstring(i);
      if (!Run(run, base + L".old", base + L".new", base + L".patch")) return 1;
    }
  } else {
    return Usage();
  }
  printf("seconds %.3f\npeak_mib %.1f\n", Now() - start, PeakMib());
  return 0;
}

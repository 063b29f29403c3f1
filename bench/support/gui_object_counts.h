#pragma once

// The process's GDI objects and windows, for benchmarks that must leave none behind.
// GetGuiResources answers 0 under Wine whatever the process holds, so where it does the GDI
// objects are counted in the GDI handle table the PEB points at (entries in use that are this
// process's or the system's stock objects, whose owner is 0), and the USER objects as the
// process's windows, top-level and child. A count that stays the same therefore means something
// on both Windows and Wine.
#include <windows.h>
#include <winternl.h>

#include <cstdint>

namespace bench_support {

struct GuiObjectCounts {
  unsigned long gdi = 0;
  unsigned long user = 0;
};

namespace gui_counts_detail {

// One entry of the GDI handle table on 64-bit Windows (and Wine).
struct GdiHandleEntry {
  uint64_t kernel_object;
  uint32_t owner;  // process id in the low 31 bits; 0 for stock objects
  uint16_t unique;
  uint8_t type;  // 0 for a free entry
  uint8_t flags;
  uint64_t user_object;
};
static_assert(sizeof(GdiHandleEntry) == 24, "the 64-bit table's entry");

constexpr size_t kGdiTableEntries = 0x10000;
constexpr size_t kPebGdiSharedHandleTable = 0xF8;  // offset in the 64-bit PEB

// The PEB's address, from ntdll (looked up: the benchmarks do not link it).
inline const uint8_t* ProcessEnvironmentBlock() {
  using QueryFn = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, void*, ULONG, ULONG*);
  auto query = reinterpret_cast<QueryFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  PROCESS_BASIC_INFORMATION basic = {};
  if (!query || query(GetCurrentProcess(), ProcessBasicInformation, &basic, sizeof(basic), nullptr) != 0) {
    return nullptr;
  }
  return reinterpret_cast<const uint8_t*>(basic.PebBaseAddress);
}

inline unsigned long CountGdiHandleTable() {
  const uint8_t* peb = ProcessEnvironmentBlock();
  if (!peb) return 0;
  const auto* table = *reinterpret_cast<GdiHandleEntry* const*>(peb + kPebGdiSharedHandleTable);
  if (!table) return 0;
  const uint32_t self = GetCurrentProcessId();
  unsigned long count = 0;
  for (size_t i = 0; i < kGdiTableEntries; ++i) {
    const uint32_t owner = table[i].owner & 0x7FFFFFFF;
    if (table[i].type != 0 && (owner == 0 || owner == self)) ++count;
  }
  return count;
}

inline BOOL CALLBACK CountChildWindow(HWND, LPARAM count) {
  ++*reinterpret_cast<unsigned long*>(count);
  return TRUE;
}

inline BOOL CALLBACK CountOwnWindow(HWND window, LPARAM count) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId()) return TRUE;
  CountChildWindow(window, count);
  EnumChildWindows(window, CountChildWindow, count);
  return TRUE;
}

inline unsigned long CountOwnWindows() {
  unsigned long count = 0;
  EnumWindows(CountOwnWindow, reinterpret_cast<LPARAM>(&count));
  return count;
}

}  // namespace gui_counts_detail

inline GuiObjectCounts CountGuiObjects() {
  GuiObjectCounts counts;
  counts.gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  counts.user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  if (counts.gdi == 0) counts.gdi = gui_counts_detail::CountGdiHandleTable();
  if (counts.user == 0) counts.user = gui_counts_detail::CountOwnWindows();
  return counts;
}

}  // namespace bench_support

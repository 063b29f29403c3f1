#include "support/xdotool.h"

#include <windows.h>

#include <sstream>
#include <vector>

#include "support/ascii_text.h"

namespace testing_support {

namespace {

// Wine's own way to start a Linux program. CreateProcessW starts one too, but Wine 8 then
// reports success with a PROCESS_INFORMATION it never filled in: closing those "handles" closed
// whatever handles of the test process happened to carry the stale numbers (its standard output
// among them, so a program went on running with its report cut off). This starts the program
// and hands out no handle at all.
using UnixSpawn = LONG(WINAPI*)(char* const argv[], int wait);

UnixSpawn WineUnixSpawn() {
  static const UnixSpawn spawn = reinterpret_cast<UnixSpawn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "__wine_unix_spawnvp")));
  return spawn;
}

bool SpawnXdotool(const std::wstring& arguments, bool wait) {
  const UnixSpawn spawn = WineUnixSpawn();
  if (!spawn) return false;
  std::vector<std::string> words{"/usr/bin/xdotool"};
  std::istringstream split(Narrow(arguments));
  for (std::string word; split >> word;) words.push_back(word);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  return spawn(argv.data(), wait ? TRUE : FALSE) == 0;
}

}  // namespace

bool StartXdotool(const std::wstring& arguments) { return SpawnXdotool(arguments, false); }

bool RunXdotool(const std::wstring& arguments) { return SpawnXdotool(arguments, true); }

std::wstring PointerTo(int x, int y) {
  return L"mousemove --sync 0 0 mousemove --sync " + std::to_wstring(x) + L" " + std::to_wstring(y);
}

bool StartXdotoolClick(int x, int y) { return StartXdotool(PointerTo(x, y) + L" click 1"); }

bool FocusXWindowOf(HWND window) {
  const auto xWindow = reinterpret_cast<ULONG_PTR>(GetPropW(window, L"__wine_x11_whole_window"));
  return xWindow != 0 && RunXdotool(L"windowfocus --sync " + std::to_wstring(xWindow));
}

}  // namespace testing_support

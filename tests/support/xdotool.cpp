#include "support/xdotool.h"

#include <windows.h>

#include <sstream>
#include <vector>

#include "support/ascii_text.h"
#include "support/pump_messages.h"

namespace testing_support {

namespace {

// Wine's own way to start a Linux program. CreateProcessW starts one too, but Wine 8 then
// reports success with a PROCESS_INFORMATION it never filled in: closing those "handles" closed
// whatever handles of the test process happened to carry the stale numbers (its standard output
// among them, so a program went on running with its report cut off). This starts the program,
// waits for it and hands out no handle at all.
using UnixSpawn = LONG(WINAPI*)(char* const argv[], int wait);

UnixSpawn WineUnixSpawn() {
  static const UnixSpawn spawn = reinterpret_cast<UnixSpawn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "__wine_unix_spawnvp")));
  return spawn;
}

// Every run is bounded by coreutils' timeout: xdotool's "--sync" steps give up by themselves
// (after some 15 s, reporting success), its other waits do not.
constexpr const char* kMostSeconds = "30";
constexpr DWORD kKeyboardPatienceMs = 30000;

bool HasTheKeyboard(HWND window) {
  if (GetForegroundWindow() != window) return false;
  GUITHREADINFO info = {};
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return false;
  return info.hwndFocus == window || (info.hwndFocus && IsChild(window, info.hwndFocus));
}

// Runs a Linux program (its path and arguments) under coreutils' timeout and waits for it; true
// when it ended with 0.
bool RunBounded(std::vector<std::string> words) {
  const UnixSpawn spawn = WineUnixSpawn();
  if (!spawn) return false;
  words.insert(words.begin(), {"/usr/bin/timeout", kMostSeconds});
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  return spawn(argv.data(), TRUE) == 0;
}

// The X window behind a Wine window; 0 while it has none.
ULONG_PTR XWindowOf(HWND window) {
  return reinterpret_cast<ULONG_PTR>(GetPropW(window, L"__wine_x11_whole_window"));
}

}  // namespace

bool RunXdotool(const std::wstring& arguments) {
  std::vector<std::string> words{"/usr/bin/xdotool"};
  std::istringstream split(Narrow(arguments));
  for (std::string word; split >> word;) words.push_back(word);
  return RunBounded(words);
}

bool XFocusIsOn(HWND window) {
  const ULONG_PTR xWindow = XWindowOf(window);
  // The window that has the X focus itself (-f), not the top-level window around it.
  return xWindow != 0 && RunBounded({"/bin/sh", "-c", "[ \"$(/usr/bin/xdotool getwindowfocus -f)\" = \"$0\" ]",
                                     std::to_string(xWindow)});
}

std::wstring PointerTo(int x, int y) {
  return L"mousemove " + std::to_wstring(x - 1) + L" " + std::to_wstring(y) + L" mousemove " + std::to_wstring(x) +
         L" " + std::to_wstring(y);
}

bool MovePointerThroughX(POINT screen) { return RunXdotool(PointerTo(screen.x, screen.y)); }

bool ClickThroughX(POINT screen, int clicks, int button) {
  return RunXdotool(PointerTo(screen.x, screen.y) + L" click --repeat " + std::to_wstring(clicks) +
                    L" --delay 40 " + std::to_wstring(button));
}

bool PressThroughX(POINT screen) { return RunXdotool(PointerTo(screen.x, screen.y) + L" mousedown 1"); }

bool ReleaseThroughX(POINT screen) {
  const bool moved = RunXdotool(PointerTo(screen.x, screen.y));
  // Let go wherever the pointer is: a button left down would swallow the presses of the tests
  // that follow, in this program and the next.
  return RunXdotool(L"mouseup 1") && moved;
}

bool FocusXWindowOf(HWND window) {
  // A window just shown may not have its X window yet, or not mapped: the X server refuses the
  // focus to an unmapped window.
  const bool focused = PollUntil(
      [window] {
        const ULONG_PTR xWindow = XWindowOf(window);
        return IsWindow(window) && xWindow != 0 && RunXdotool(L"windowfocus --sync " + std::to_wstring(xWindow));
      },
      kKeyboardPatienceMs);
  // The calling thread's windows take their focus change now, as a program's pumping windows do:
  // handled late, Wine would give a window of this thread the foreground back over what came
  // meanwhile.
  if (focused) PumpPendingMessages();
  return focused;
}

bool PressKeysThroughX(HWND window, const std::wstring& keys) {
  // Wine's side first: once the window is Wine's foreground, a focus change that Wine sends the
  // X server is for this window too, and the X focus given next stays.
  if (!PollUntil([window] { return HasTheKeyboard(window); }, kKeyboardPatienceMs)) return false;
  return FocusXWindowOf(window) && RunXdotool(L"key --delay 40 " + keys);
}

}  // namespace testing_support

#include "app/system/window_marks.h"

const wchar_t kLauncherWindowProperty[] = L"_ZUL_LAUNCHER_JAPAN";
const wchar_t kGameWindowProperty[] = L"_ZUL_GAME_JAPAN";

namespace {

// Walks the top-level windows from the top of the z-order; stops when `visit` returns false.
// EnumWindows takes a snapshot first: a walk along GW_HWNDNEXT ends early when the window it
// stands on is destroyed meanwhile (another program's window closing), and misses the rest.
template <typename Visit>
void ForEachTopLevelWindow(Visit visit) {
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL { return (*reinterpret_cast<Visit*>(data))(window) ? TRUE : FALSE; },
      reinterpret_cast<LPARAM>(&visit));
}

}  // namespace

bool MarkWindow(HWND window, const wchar_t* property) {
  return window != nullptr && SetPropW(window, property, window) != FALSE;
}

void UnmarkWindow(HWND window, const wchar_t* property) {
  if (window != nullptr) RemovePropW(window, property);
}

bool IsMarkedWindow(HWND window, const wchar_t* property) {
  return window != nullptr && GetPropW(window, property) == window;
}

std::vector<HWND> FindMarkedWindows(const wchar_t* property) {
  std::vector<HWND> found;
  ForEachTopLevelWindow([&](HWND window) {
    if (IsMarkedWindow(window, property)) found.push_back(window);
    return true;
  });
  return found;
}

HWND FindFirstMarkedWindow(const wchar_t* property) {
  HWND found = nullptr;
  ForEachTopLevelWindow([&](HWND window) {
    if (!IsMarkedWindow(window, property)) return true;
    found = window;
    return false;
  });
  return found;
}

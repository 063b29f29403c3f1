// The context's side of the game windows and the game launch.
#include "app/game/game_launch.h"
#include "app/context/launcher_context.h"
#include "app/system/window_marks.h"
#include "runtime/thread_registry.h"

namespace {

// When a search filled the copy of an empty list, the list keeps what was found, unless thread 0
// registered a window in the meantime.
void KeepFoundWindows(SharedValue<GameWindowList>& list, bool searched, const GameWindowList& found) {
  if (!searched || found.empty()) return;
  list.Update([&](GameWindowList& windows) {
    if (windows.empty()) windows = found;
  });
}

}  // namespace

void LauncherContext::SetMainWindow(HWND window) {
  if (window) {
    mainWindow = window;
    MarkWindow(window, kLauncherWindowProperty);
    return;
  }
  HWND previous = mainWindow.exchange(nullptr);
  if (previous) UnmarkWindow(previous, kLauncherWindowProperty);
}

void LauncherContext::FindGameWindows() {
  gameWindows.Update([](GameWindowList& windows) { ::FindGameWindows(windows); });
}

// The sends run on a copy of the list, never under its lock: a game that answers by registering
// again (message 2525 on thread 0) must not wait for this thread.
void LauncherContext::PostToGameWindows(int32_t message, int64_t wParam, int64_t lParam) {
  nbase::PostTaskToThread(kWorkerThreadId, [this, message, wParam, lParam] {
    GameWindowList windows = gameWindows.Get();
    bool searched = windows.empty();
    SendToGameWindows(windows, static_cast<UINT>(message), static_cast<WPARAM>(wParam),
                      static_cast<LPARAM>(lParam));
    KeepFoundWindows(gameWindows, searched, windows);
  });
}

bool LauncherContext::ActivateGameWindow() {
  GameWindowList windows = gameWindows.Get();
  bool searched = windows.empty();
  bool activated = ::ActivateGameWindow(windows);
  KeepFoundWindows(gameWindows, searched, windows);
  return activated;
}

bool LauncherContext::HasGameExecutable(const std::wstring& folder) {
  return HasGameExecutableIn(folder.empty() ? settings.Get().gamePath : folder);
}

void LauncherContext::LaunchGame(const std::string& digest, int32_t slot) {
  if (slot != 0) return;
  StartGame(settings.Get().gamePath, digest, localGameVersion.Get(), deleteLogTxt, slot);
  PostLauncherEvent("rungame", "", "", "", "pre_install", 0);
}

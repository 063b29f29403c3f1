#include "windows/dialog/dialog_owner.h"

#include <algorithm>

#include "ui/core/global_resources.h"
#include "ui/core/window/window.h"

ui::Window* FindDialogOwner(ui::Window* requested, HWND mainWindow) {
  // A request is posted across threads: the window it names may be gone by the time it runs, so
  // it is only trusted when still in the list of live windows.
  const std::vector<ui::Window*>& windows = ui::GlobalResources::GetWindows();
  auto live = [](ui::Window* window) { return window && IsWindow(window->GetHWND()); };
  if (requested && std::find(windows.begin(), windows.end(), requested) != windows.end() && live(requested))
    return requested;
  if (!mainWindow) return nullptr;
  for (ui::Window* window : windows) {
    if (live(window) && window->GetHWND() == mainWindow) return window;
  }
  return nullptr;
}

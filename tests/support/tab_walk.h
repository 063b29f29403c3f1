#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace ui {
class Control;
class Window;
}  // namespace ui

namespace testing_support {

// A window walked through with real keys, as a player's keyboard does it.
struct TabWalk {
  // The top-level window the keys go into.
  HWND window = nullptr;
  // What has the framework's focus now, as the test names it ("" for none); asked on the test
  // thread, which reads the window's thread as its kit does.
  std::function<std::wstring()> focus;
  // Whether the window would act on the next key now (a Tab waits while a layout is pending);
  // asked on the test thread. Empty: always.
  std::function<bool()> ready;
};

// Runs a function on the thread of the windows under test and returns once it has run.
using RunOnUiThread = std::function<void(const std::function<void()>&)>;
// Names a focused control for a walk (thread of the window).
using FocusName = std::function<std::wstring(const ui::Control*)>;

// The walk of a framework window that lives while the walk runs: its focus named by `name` (the
// control's own name when none is given; " (no focus mark)" added for a focus that shows no
// mark), ready while no layout is pending.
TabWalk WindowWalk(ui::Window* window, const RunOnUiThread& on_ui, const FocusName& name = nullptr);

// Presses key (an xdotool key name: "Tab", "shift+Tab") into the window `presses` times, each
// once the window is ready and has the keyboard, and waits after each until the focus has moved.
// Gives the focus after each press in order; a press after which the focus did not move within
// the patience ends the walk with "(stayed on <name>)".
std::vector<std::wstring> WalkFocus(const TabWalk& walk, const std::wstring& key, size_t presses);

// The stops of one full round in the given order, starting after `from`, which ends it (the
// expected walk of WalkFocus from a focus on `from`).
std::vector<std::wstring> RoundFrom(const std::vector<std::wstring>& stops, const std::wstring& from, bool forward);

}  // namespace testing_support

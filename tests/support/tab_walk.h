#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "support/focus_ring.h"
#include "support/golden_image.h"

namespace ui {
class Control;
class Window;
}  // namespace ui

namespace testing_support {

// The window as it shows its focus: what has it (named as TabWalk::focus names it), where that
// shows, and the window's surface over an opaque background, all read at one moment.
struct FocusShot {
  std::wstring focus;
  RECT place{};
  PixelImage image;
};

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
  // The window once it has laid out and painted what changed; an empty image before that.
  std::function<FocusShot()> shot;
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

// The window's shot once it has painted with its focus so named (see TabWalk::focus); an empty
// image when that did not come within the patience.
FocusShot ShotWithFocus(const TabWalk& walk, const std::wstring& focus);
// The ring the shot's focus shows, measured where the launcher draws it (MeasureRing).
RingContrast MeasureFocusRing(const FocusShot& shot);

// Walks one round of the window with Tab as WalkFocus does, from the control the first press
// reaches until the focus is back on it, and once the window has painted the focus after each
// press measures the ring the focused control shows (MeasureRing). Gives the stops of the round,
// each followed by " faint: " and what fell short when its ring does not stand out against its
// face or its surroundings (a contrast below 3:1 somewhere along it, or no ring to measure), and
// a last line when the walk could not go on; `each` sees every shot (for screenshots).
std::vector<std::wstring> RingRound(const TabWalk& walk,
                                    const std::function<void(const FocusShot&)>& each = nullptr);

// The stops of one full round in the given order, starting after `from`, which ends it (the
// expected walk of WalkFocus from a focus on `from`).
std::vector<std::wstring> RoundFrom(const std::vector<std::wstring>& stops, const std::wstring& from, bool forward);

}  // namespace testing_support

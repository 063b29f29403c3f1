#pragma once

#include <windows.h>

namespace ui {

// Windows keeps a window it owns (a box waiting for an answer, the settings window) above its
// owner, whatever brings the owner forward. Wine does not: a main window brought to the
// foreground covers the box it owns, and the keyboard stays with the disabled owner. The roads
// that bring a window forward go through these, so its boxes come with it on both.

// The window that takes the keyboard while `window` is in front: `window` itself when it is
// enabled; else the popup it waits on (its last active popup, or the top window it owns when the
// window itself was active last) and, while that one is disabled too (the settings window under a
// box), the one that one waits on. To be read before `window` comes forward: once active, a
// window is its own last active popup.
HWND ActivePopupOf(HWND window);

// After `window` was brought to the foreground while it waits on `popup` (ActivePopupOf, read
// before; nothing when that is the window itself): the visible windows it owns go back above it in
// their order (top-most ones, its tooltips, are left alone), theirs above them, and the keyboard
// to the popup. Nothing when the window is not the foreground window.
void KeepPopupsInFront(HWND window, HWND popup);

// Shows a window (restored when minimised) and brings it to the foreground with the windows it
// owns in front of it and the keyboard in its active popup.
void BringWindowForward(HWND window);

}  // namespace ui

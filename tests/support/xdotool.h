#pragma once

#include <windows.h>

#include <string>

namespace testing_support {

// Starts xdotool with the arguments (words separated by blanks): pointer and keyboard input
// through the real X server, as a player gives it. False when it could not be started. It runs
// beside the test, which waits for the input's effect on its windows.
bool StartXdotool(const std::wstring& arguments);

// The same, and waits until xdotool has ended: for a step whose effect on the X server (a
// "--sync" focus or move) must be complete before the next input, when nothing on Wine's side
// tells that it is.
bool RunXdotool(const std::wstring& arguments);

// The xdotool words that bring the pointer to a point of the screen by way of its corner:
// "mousemove --sync" to where the pointer already rests waits for ever for a move, and a pointer
// that does not move leaves the window under it unaware of it.
std::wstring PointerTo(int x, int y);

// Clicks the left button at a point of the screen through X. The pointer first goes to the
// screen's corner: a pointer already resting on the point moves no more, the window under it
// hears no move, and a control that is not hot takes no click.
bool StartXdotoolClick(int x, int y);

// Gives the X keyboard focus to the X window behind `window` and waits until the X server has
// moved it. The test then waits until Wine has the window as its foreground and focus: a window
// is often Wine's focus already while the X focus is elsewhere, and the keys that the X server
// sends elsewhere are lost. False when the window has no X window or xdotool failed.
bool FocusXWindowOf(HWND window);

}  // namespace testing_support

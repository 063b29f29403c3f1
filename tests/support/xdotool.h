#pragma once

#include <windows.h>

#include <string>

namespace testing_support {

// Runs xdotool with the arguments (words separated by blanks) and returns once it has ended:
// every move, press and release it sent has then been handled by the X server, and the events
// it made are on their way to the windows, so input sent next cannot overtake it. (Input that
// overlaps is lost: the X server drops a key or button pressed again before its release has
// come, as it does when the next xdotool starts before the last one let go.) The test then
// waits for the input's effect on its windows. False when xdotool could not be started, failed,
// or had not ended after half a minute (it is then ended).
bool RunXdotool(const std::wstring& arguments);

// The xdotool words that bring the pointer to a point of the screen by way of the point left
// of it: a pointer already resting on the point would not move, the window under it would hear
// no move, and a control that is not hot takes no click. The way stays inside the window: a
// move through another program's window (a screen corner) is reported by that program, which
// may tell Wine of it after this window has heard of the last move, and Wine, taking the
// pointer for gone, then ends the window's hover with a leave.
std::wstring PointerTo(int x, int y);

// Brings the pointer to a point of the screen through X, by way of the point left of it.
bool MovePointerThroughX(POINT screen);

// Clicks a button (1 the left, 3 the right) at a point of the screen through X, the pointer
// brought there by way of the point left of it; clicks > 1 clicks again at the same place, 40 ms
// apart.
bool ClickThroughX(POINT screen, int clicks = 1, int button = 1);

// Presses the left button at a point of the screen through X, the pointer brought there by way of
// the point left of it, and keeps it down; ReleaseThroughX brings the pointer (the same way) to
// where the button is let go, and lets it go even when the pointer could not be brought there.
bool PressThroughX(POINT screen);
bool ReleaseThroughX(POINT screen);

// Gives the X keyboard focus to the X window behind `window` and waits until the X server has
// moved it. Keys go where the X focus is; a window is often Wine's focus already while the X
// focus is elsewhere, and the keys that the X server sends elsewhere are lost. False when the
// window had no mapped X window within half a minute.
bool FocusXWindowOf(HWND window);

// Whether the X window behind `window` has the X keyboard focus itself: the keys a player presses
// now go to it. Reads the X server's state and changes nothing.
bool XFocusIsOn(HWND window);

// Keys (xdotool key names separated by blanks: "Tab", "shift+Tab", "alt+F4") pressed into a
// top-level window as a player's keyboard would. First waits until Wine has the window as its
// foreground window with the keyboard focus on it or inside it (dispatching the calling thread's
// messages meanwhile, for a window of its own), then gives its X window the X focus, then sends
// the keys and returns once the last one has been let go. False when the window did not get
// the keyboard within half a minute or xdotool failed.
bool PressKeysThroughX(HWND window, const std::wstring& keys);

}  // namespace testing_support

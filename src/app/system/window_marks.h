#pragma once

#include <windows.h>

#include <vector>

// The launcher and the game find each other's top-level windows by a window property whose value
// is the window's own handle.
extern const wchar_t kLauncherWindowProperty[];  // "_ZUL_LAUNCHER_JAPAN"
extern const wchar_t kGameWindowProperty[];      // "_ZUL_GAME_JAPAN"

// Marks a window with the property; its value is the window itself.
bool MarkWindow(HWND window, const wchar_t* property);
void UnmarkWindow(HWND window, const wchar_t* property);
bool IsMarkedWindow(HWND window, const wchar_t* property);

// Every top-level window carrying the mark, from the top of the z-order down.
std::vector<HWND> FindMarkedWindows(const wchar_t* property);
// The first of them, or null.
HWND FindFirstMarkedWindow(const wchar_t* property);

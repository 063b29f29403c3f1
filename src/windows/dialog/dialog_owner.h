#pragma once

#include <windows.h>

namespace ui {
class Window;
}

// The window a requested dialog is shown over: the requested one while it is still a live
// framework window, else the framework window whose handle is mainWindow; null when there is
// neither (the dialog is then not shown). UI thread only.
ui::Window* FindDialogOwner(ui::Window* requested, HWND mainWindow);

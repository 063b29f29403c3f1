#pragma once

namespace ui {
class Window;
}

// Whether Enter belongs to the window's focused control rather than to the dialog's own Enter
// (confirm, install): a push button it presses, a drop-down list it opens, as on any Windows
// dialog. On a check box, an option, a list item, a field or no focus Enter is the dialog's.
bool FocusTakesEnter(const ui::Window& window);

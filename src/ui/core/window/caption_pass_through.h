#pragma once

namespace ui {

class Control;

// Whether a press on the control inside the caption band belongs to the control (a button, a
// text field) rather than dragging the window.
bool IsCaptionPassThrough(Control* control);

}  // namespace ui

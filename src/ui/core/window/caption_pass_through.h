#pragma once

#include <functional>

namespace ui {

class Control;

// Whether a press on the control inside the caption band belongs to the control (buttons, rich
// edits) rather than dragging the window.
bool IsCaptionPassThrough(Control* control);

// The control types that keep their presses register a test of their type here.
void AddCaptionPassThroughType(std::function<bool(Control*)> is_of_type);

}  // namespace ui

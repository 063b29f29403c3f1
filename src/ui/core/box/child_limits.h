#pragma once

namespace ui {

class Control;

// A child's size after its minimum and maximum. A negative maximum ("stretch" or "auto" written
// as a limit) is no limit at all, for heights as for widths: it never collapses a control.
int ClampWidth(const Control* child, int width);
int ClampHeight(const Control* child, int height);

}  // namespace ui

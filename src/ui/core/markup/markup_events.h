#pragma once

#include "ui/core/markup/markup_node.h"

namespace ui {

class Control;

// An Event (or, with bubbled, a BubbledEvent) element: for each of its blank-separated "type"
// names and each "receiver", a handler on control that applies "applyattribute" to the receiver.
// A bubbled handler needs a box; on any other control (or none) nothing is attached.
void AttachMarkupEvents(bool bubbled, const MarkupNode& element, Control* control);

}  // namespace ui

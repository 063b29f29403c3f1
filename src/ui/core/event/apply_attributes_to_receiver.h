#pragma once

#include <string>

#include "ui/core/event/event_handler_list.h"

namespace ui {

class Control;

// Applies an attribute list to the receiver a markup Event element names: "./name" (or ".\name")
// inside the declaring control's subtree, hidden and disabled controls included, names compared
// in any letter case; any other name through the window's name map. A receiver that is not found
// is skipped. Always true, so later handlers and the built-in reaction still run.
bool ApplyAttributesToReceiver(Control* declaring, const std::wstring& receiver, const std::wstring& attributes);

// The handler the markup builder attaches for such an element: does nothing (and lets the
// dispatch go on) once the declaring control is gone.
EventCallback MakeApplyAttributesHandler(Control* declaring, const std::wstring& receiver,
                                         const std::wstring& attributes);

}  // namespace ui

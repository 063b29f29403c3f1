#pragma once

#include <string>

namespace ui {

// Whether the bytes of a skin layout would build: UTF-8 XML that parses, closes its document
// element, and whose document element is the Global resource file, or holds an element the
// control factory makes or an Include. A layout cut short or emptied fails here instead of
// failing (or half building) the window built from it.
bool IsUsableLayout(const std::string& bytes);

}  // namespace ui

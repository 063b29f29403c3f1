#pragma once

#include <string>

namespace ui {

// Whether the bytes of a skin layout would build: UTF-8 XML that parses and whose document
// element is the Global resource file, or holds an element the control factory makes or an
// Include. A layout cut short or emptied fails here instead of failing the window built from it.
bool IsUsableLayout(const std::string& bytes);

}  // namespace ui

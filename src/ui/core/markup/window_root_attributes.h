#pragma once

#include <string>

#include "ui/core/attribute/attribute_result.h"

namespace ui {

class Window;

// Applies one attribute of a window file's root element to a window that has its native
// handle: start size, edging, expand, height percentage, size box, caption, title, round corner,
// minimum and maximum track size and the shadow settings. Unknown names are ignored (reported as
// unknown); a malformed value changes nothing and is refused.
AttributeResult ApplyWindowRootAttribute(Window& window, const std::wstring& name, const std::wstring& value);

}  // namespace ui

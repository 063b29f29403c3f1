#pragma once

#include <string>

#include "ui/core/markup/markup_node.h"

namespace ui {

class Window;

// The resource elements of skin files, which are never controls.
bool IsResourceElement(const wchar_t* name);

// The attribute list a Class element stands for: "value" as it is, "_value" as value="...", any
// other attribute as name="..."; leading blanks and control characters removed.
std::wstring ClassAttributeList(const MarkupNode& element);

// A Global root: its default text colour names, then its Font, Class and TextColor children
// into the global tables.
void LoadGlobalResources(const MarkupNode& root);
// A Window root's Class children into the window's class table.
void LoadWindowClasses(const MarkupNode& root, Window& window);

}  // namespace ui

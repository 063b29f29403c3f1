#pragma once

namespace ui {

// Whitespace to the markup parser and its nodes: every code unit from 1 to 32.
inline bool IsMarkupWhitespace(wchar_t c) { return c >= 1 && c <= 32; }

}  // namespace ui

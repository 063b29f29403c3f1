#pragma once

#include <windows.h>

#include <string>

#include "ui/render/gdiplus_headers.h"

namespace ui {

// Adds the outlines of shaped text (see NeedsShaping) to a path, laid out by Uniscribe as the
// render context draws it (joined, ordered, one line per paragraph), in the rectangle with the
// format's alignment and line alignment, in the font's family at its size, bold. GDI+'s own
// AddString neither joins nor reorders such text under Wine. False when the font cannot be used;
// the path is then unchanged.
bool AddShapedOutline(Gdiplus::GraphicsPath& path, const RECT& rect, const std::wstring& text,
                      const Gdiplus::Font& font, Gdiplus::Graphics& graphics, const Gdiplus::StringFormat& format);

}  // namespace ui

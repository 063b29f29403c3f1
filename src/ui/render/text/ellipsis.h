#pragma once

#include <string>

#include "ui/render/gdiplus_headers.h"

namespace ui {

// The text cut to fit the layout rectangle with "…" at its end, or unchanged when it fits.
// GDI+ under Wine ignores ellipsis trimming and only clips, so the cut is made here: the
// longest prefix (never splitting a surrogate pair, trailing blanks dropped) that fits together
// with the ellipsis. Single-line formats (no-wrap) are fitted by width, others by the height of
// the text wrapped at the rectangle's width.
std::wstring FitWithEllipsis(Gdiplus::Graphics& graphics, const std::wstring& text,
                             const Gdiplus::Font& font, const Gdiplus::StringFormat& format,
                             const Gdiplus::RectF& layout);

}  // namespace ui

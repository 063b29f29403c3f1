#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "ui/render/gdiplus_headers.h"

namespace ui {

// The text unchanged when `fits` accepts it, else its longest prefix that `fits` accepts with
// "…" appended (never cut inside a cluster: a surrogate pair, or a letter and its marks;
// trailing blanks dropped); just "…" when no prefix fits.
std::wstring CutWithEllipsis(const std::wstring& text, const std::function<bool(const std::wstring&)>& fits);

// The text cut to fit the layout rectangle with "…" at its end, or unchanged when it fits.
// GDI+ under Wine ignores ellipsis trimming and only clips, so the cut is made here: the
// longest prefix (never splitting a surrogate pair, trailing blanks dropped) that fits together
// with the ellipsis. Single-line formats (no-wrap) are fitted by width, others by the height of
// the text wrapped at the rectangle's width.
std::wstring FitWithEllipsis(Gdiplus::Graphics& graphics, const std::wstring& text,
                             const Gdiplus::Font& font, const Gdiplus::StringFormat& format,
                             const Gdiplus::RectF& layout);

// Remembers the cuts of recent texts, so a label repainted frame after frame is measured once.
// A cut depends on the text, the font (its face, size and style) and the layout size; the key
// names all of them. Bounded: the memory is dropped whole when it grows past its limit.
class EllipsisCache {
 public:
  const std::wstring& Fit(Gdiplus::Graphics& graphics, const std::wstring& text, const Gdiplus::Font& font,
                          const std::wstring& font_key, const Gdiplus::StringFormat& format,
                          const Gdiplus::RectF& layout);

 private:
  std::unordered_map<std::wstring, std::wstring> cuts_;
};

}  // namespace ui

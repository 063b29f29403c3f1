#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "ui/render/gdiplus_headers.h"

namespace ui {

// The text unchanged when `fits` accepts it, else cut with "…" to what `fits` accepts. A value
// set off in the text by isolate marks (U+2068 ... U+2069, the way a path or a name is set into
// a message) gives way first: it is cut in its middle, keeping what fits of its start and end (a
// path its drive and the folder or file it names, once there is room for both), the last value
// first, so that the message around it stays whole. Only when the values are down to "…" is the
// text cut at its end: its longest prefix that fits with "…" appended, just "…" when none does.
// Cut only where ui::IsCutPlace allows; blanks before an ending "…" are dropped. The marks are not
// in the result.
std::wstring CutWithEllipsis(const std::wstring& text, const std::function<bool(const std::wstring&)>& fits);

// The text as it is shown: without isolate marks.
std::wstring WithoutIsolateMarks(const std::wstring& text);

// The text cut with "…" to fit the layout rectangle, or unchanged when it fits.
// GDI+ under Wine ignores ellipsis trimming and only clips, so the cut is made here, as
// CutWithEllipsis cuts. Single-line formats (no-wrap) are fitted by width, others by the height of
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

#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace ui {

// The characters a font has glyphs for, as GDI reports them; read once per font identity and
// kept for the life of the process. UI thread only.
class FontCoverage {
 public:
  // The coverage of `font`, kept under `identity` (its face and style).
  static const FontCoverage& Of(HFONT font, const std::wstring& identity);

  // Whether the font draws the character. Characters that draw nothing of their own (controls,
  // blanks, format marks such as the direction marks) and those outside the basic plane (which
  // GDI does not report) count as covered; so does everything when GDI reports nothing.
  bool Covers(wchar_t c) const;
  // How many characters of text[0, length) the font covers.
  int CountCovered(const wchar_t* text, int length) const;
  bool CoversAll(const wchar_t* text, int length) const { return CountCovered(text, length) == length; }

 private:
  std::vector<std::pair<wchar_t, wchar_t>> ranges_;  // sorted, inclusive
};

}  // namespace ui

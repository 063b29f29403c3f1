#pragma once

#include <windows.h>
#include <usp10.h>

#include <utility>
#include <vector>

namespace ui {

class FontChain;
class ShapingFont;

// One item of a paragraph (a run of one script and one direction, as Uniscribe itemises it)
// shaped into glyphs and placed. For a right-to-left item the glyphs are in visual order (the
// last character's glyphs first), as Uniscribe gives them.
struct ShapedItem {
  int start = 0;   // first character in the paragraph
  int length = 0;  // characters
  int font = 0;    // the font it is shaped with: its index in the paragraph's font chain
  SCRIPT_ANALYSIS analysis = {};
  std::vector<WORD> glyphs;
  std::vector<WORD> clusters;  // per character: its cluster's first glyph
  std::vector<SCRIPT_VISATTR> attributes;
  std::vector<int> advances;
  std::vector<GOFFSET> offsets;

  // Shapes and places text[0, length) (the item's own characters). A script the font lacks is
  // shaped without script rules (its glyphs the font's own, or its missing-glyph box). False
  // when Uniscribe failed; the item then has no glyphs.
  bool Shape(const ShapingFont& font, const wchar_t* text);

  bool right_to_left() const { return analysis.fRTL != 0; }

  // The glyphs [first, last) of the characters [from, to) of the item (relative offsets at
  // cluster boundaries).
  std::pair<int, int> GlyphRange(int from, int to) const;
  // Whether a cluster starts at character `at` of the item.
  bool ClusterStartsAt(int at) const;
};

// The paragraph text[0, length) cut into items, in logical order, each shaped. `right_to_left`
// is the paragraph's base direction. With a chain, an item whose glyphs `font` (the chain's
// first) lacks is shaped with the chain's font that has them.
std::vector<ShapedItem> ShapeParagraph(const ShapingFont& font, const wchar_t* text, int length, bool right_to_left,
                                       FontChain* chain = nullptr);

}  // namespace ui

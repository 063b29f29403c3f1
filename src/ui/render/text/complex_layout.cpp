/*
 * Turns a text into lines of positioned glyphs. The constructor splits it at line feeds and gives
 * each paragraph to LayParagraph, which shapes it into items, fills the per-character arrays of a
 * BreakableText, has BreakIntoLines choose the lines and lets OrderLine place their glyphs. Items
 * and arrays count characters from the start of the paragraph; only the finished lines are moved
 * to positions in the whole text. Shaping can add fonts to the chain, so its faces are read after
 * the last paragraph.
 */
#include "ui/render/text/complex_layout.h"

#include <algorithm>

#include "ui/render/text/font_chain.h"
#include "ui/render/text/line_breaker.h"
#include "ui/render/text/line_start_rules.h"
#include "ui/render/text/script_classes.h"
#include "ui/render/text/shaped_item.h"
#include "ui/render/text/shaping_font.h"
#include "ui/render/text/thai_word_breaker.h"

namespace ui {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == 0x3000; }

// Cluster starts and widths from the shaped items.
void MeasureClusters(const std::vector<ShapedItem>& items, BreakableText& text) {
  for (const ShapedItem& item : items) {
    int cluster = 0;
    // Runs one past the last character so that the end of the item closes its last cluster. With
    // clusters starting at 0 and 2 in an item of 5, i = 2 closes [0, 2) and i = 5 closes [2, 5).
    // The whole width goes to a cluster's first character; the others keep 0.
    for (int i = 1; i <= item.length; ++i) {
      if (i < item.length && !item.ClusterStartsAt(i)) continue;
      const auto range = item.GlyphRange(cluster, i);
      int width = 0;
      for (int g = range.first; g < range.second; ++g) width += item.advances[static_cast<size_t>(g)];
      text.cluster_start[static_cast<size_t>(item.start + cluster)] = true;
      text.advance[static_cast<size_t>(item.start + cluster)] = width;
      cluster = i;
    }
  }
}

// Japanese and Chinese text breaks between any two of its characters, except where the
// line-start rules forbid it: the break then moves a character back. (Uniscribe marks no break
// where one script's item meets the next, as kanji meet kana.) Blanks break as blanks.
void ApplyLineStartRules(const wchar_t* chars, BreakableText& text) {
  const int length = static_cast<int>(text.advance.size());
  for (int i = 1; i < length; ++i) {
    const size_t at = static_cast<size_t>(i);
    if ((BreaksAroundItself(chars[i - 1]) || BreaksAroundItself(chars[i])) && !IsBlank(chars[i]) &&
        !IsBlank(chars[i - 1])) {
      text.break_before[at] = true;
    }
    // Comes last for each position, so it also takes back breaks set earlier by Uniscribe, by a
    // blank or by the Thai words.
    if (MayNotStartLine(chars[i]) || MayNotEndLine(chars[i - 1])) text.break_before[at] = false;
  }
}

// Uniscribe's opportunities inside each item, a break after blanks, and Thai word starts.
void FindBreaks(const wchar_t* chars, const std::vector<ShapedItem>& items, BreakableText& text) {
  const int length = static_cast<int>(text.advance.size());
  for (const ShapedItem& item : items) {
    std::vector<SCRIPT_LOGATTR> attributes(static_cast<size_t>(item.length));
    // An item that fails here gets no Uniscribe breaks, but the blank, Thai and line-start steps
    // below still treat its characters.
    if (FAILED(ScriptBreak(chars + item.start, item.length, &item.analysis, attributes.data()))) continue;
    for (int i = 0; i < item.length; ++i) {
      if (attributes[static_cast<size_t>(i)].fSoftBreak) text.break_before[static_cast<size_t>(item.start + i)] = true;
    }
  }
  for (int i = 0; i < length; ++i) {
    text.white_space[static_cast<size_t>(i)] = IsBlank(chars[i]);
    // A run of blanks gets its break at its far end: in "a", two blanks, "b", this marks position
    // 3.
    if (i > 0 && IsBlank(chars[i - 1]) && !IsBlank(chars[i])) text.break_before[static_cast<size_t>(i)] = true;
  }
  for (int start = 0; start < length;) {
    if (!IsThaiCharacter(chars[start])) {
      ++start;
      continue;
    }
    // The breaks inside the run are cleared from start + 1 on, so the one before its first
    // character stays as the earlier steps left it. This has to follow the Uniscribe loop, which
    // would otherwise put its own Thai breaks back.
    int end = start;
    while (end < length && IsThaiCharacter(chars[end])) ++end;
    // Only the dictionary's word starts break a Thai run (Windows' Uniscribe has its own).
    for (int i = start + 1; i < end; ++i) text.break_before[static_cast<size_t>(i)] = false;
    for (int offset : ThaiWordBreaker::Instance().WordStarts(chars + start, end - start)) {
      text.break_before[static_cast<size_t>(start + offset)] = true;
    }
    start = end;
  }
  ApplyLineStartRules(chars, text);
}

// The line's pieces of items in display order, their glyphs placed from x = 0.
GlyphLine OrderLine(const std::vector<ShapedItem>& items, const TextLine& line) {
  // The part [from, to) of an item that falls on this line, counted from the item's start. The
  // item is borrowed from the caller's vector.
  struct Piece {
    const ShapedItem* item;
    int from;
    int to;
  };
  std::vector<Piece> pieces;
  std::vector<BYTE> levels;
  for (const ShapedItem& item : items) {
    // An item can span several lines, so it is clipped to this one: an item at 4 of length 6 on a
    // line showing [7, 12) gives [7, 10), kept as 3 to 6. Using visible_end leaves the closing
    // blanks out of glyphs and width.
    const int from = std::max(line.start, item.start);
    const int to = std::min(line.visible_end, item.start + item.length);
    if (from >= to) continue;
    pieces.push_back(Piece{&item, from - item.start, to - item.start});
    levels.push_back(static_cast<BYTE>(item.analysis.s.uBidiLevel));
  }
  GlyphLine placed;
  if (pieces.empty()) return placed;
  std::vector<int> visual_to_logical(pieces.size());
  // Entry i of the result is the logical index of the piece shown at place i from the left. If the
  // call fails, the pieces stay in logical order.
  if (FAILED(ScriptLayout(static_cast<int>(pieces.size()), levels.data(), visual_to_logical.data(), nullptr))) {
    for (size_t i = 0; i < pieces.size(); ++i) visual_to_logical[i] = static_cast<int>(i);
  }
  float x = 0;
  for (int index : visual_to_logical) {
    const Piece& piece = pieces[static_cast<size_t>(index)];
    const ShapedItem& item = *piece.item;
    const auto range = item.GlyphRange(piece.from, piece.to);
    // Glyphs are placed left to right by rising index, whatever the direction, so an item's glyph
    // arrays must already be in display order.
    for (int g = range.first; g < range.second; ++g) {
      const GOFFSET& offset = item.offsets[static_cast<size_t>(g)];
      placed.glyphs.push_back(item.glyphs[static_cast<size_t>(g)]);
      // The offset moves only this glyph, not the pen. Uniscribe's dv points up while y grows
      // downwards here, hence the sign.
      placed.positions.emplace_back(x + static_cast<float>(offset.du), -static_cast<float>(offset.dv));
      placed.fonts.push_back(static_cast<UINT8>(item.font));
      x += static_cast<float>(item.advances[static_cast<size_t>(g)]);
    }
  }
  placed.width = static_cast<int>(x);
  return placed;
}

}  // namespace

ComplexTextLayout::ComplexTextLayout(const std::wstring& text, const ShapingFont& font, int wrap_width,
                                     FontChain* chain)
    : line_height_(font.line_height()),
      ascent_(font.ascent()),
      underline_offset_(font.underline_offset()),
      underline_size_(font.underline_size()) {
  size_t start = 0;
  while (true) {
    size_t end = text.find(L'\n', start);
    const size_t stop = end == std::wstring::npos ? text.size() : end;
    size_t length = stop - start;
    // Drops the carriage return of a CR LF pair: for "a\r\nb" the first paragraph has length 1 and
    // the next starts at 3.
    if (length > 0 && text[start + length - 1] == L'\r') --length;
    LayParagraph(text.c_str() + start, static_cast<int>(start), static_cast<int>(length), font, wrap_width, chain);
    // Tested after laying the paragraph, so an empty text, or the empty piece after a final line
    // feed, still passes through LayParagraph.
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  if (chain) fallback_faces_ = chain->fallback_faces();
}

void ComplexTextLayout::LayParagraph(const wchar_t* text, int offset, int length, const ShapingFont& font,
                                     int wrap_width, FontChain* chain) {
  const std::vector<ShapedItem> items = ShapeParagraph(font, text, length, IsRightToLeftParagraph(text, length), chain);
  const size_t count = static_cast<size_t>(std::max(length, 0));
  BreakableText breakable;
  // The arrays must have their full size before the next steps, which write by index and take the
  // paragraph's length from advance.
  breakable.advance.assign(count, 0);
  breakable.cluster_start.assign(count, false);
  breakable.break_before.assign(count, false);
  breakable.white_space.assign(count, false);
  MeasureClusters(items, breakable);
  FindBreaks(text, items, breakable);
  for (const TextLine& line : BreakIntoLines(breakable, wrap_width)) {
    lines_.push_back(OrderLine(items, line));
    // From paragraph to text positions: in a paragraph starting at 10, a line [3, 8) becomes [13,
    // 18).
    lines_.back().start = offset + line.start;
    lines_.back().end = offset + line.end;
    width_ = std::max(width_, lines_.back().width);
  }
}

}  // namespace ui

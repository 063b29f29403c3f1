#include "ui/core/grapheme_break.h"

#include <algorithm>
#include <iterator>

namespace ui {

namespace {

struct Range {
  char32_t first;
  char32_t last;
  GraphemeBreak what;
};

// Sorted and disjoint; code points of no range are kOther. Written at build time from the Unicode
// data files (scripts/grapheme_table.py).
constexpr Range kRanges[] = {
#include LAUNCHER_GRAPHEME_TABLE
};

constexpr char32_t kHangulSyllablesFirst = 0xAC00;
constexpr char32_t kHangulSyllablesLast = 0xD7A3;
constexpr char32_t kHangulTrailingConsonants = 28;  // and "none", which makes an LV syllable

}  // namespace

GraphemeBreak GraphemeBreakOf(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return GraphemeBreak::kOther;
  if (c >= kHangulSyllablesFirst && c <= kHangulSyllablesLast) {
    return (c - kHangulSyllablesFirst) % kHangulTrailingConsonants == 0 ? GraphemeBreak::kLv : GraphemeBreak::kLvt;
  }
  const Range* range = std::upper_bound(std::begin(kRanges), std::end(kRanges), c,
                                        [](char32_t value, const Range& r) { return value < r.first; });
  if (range == std::begin(kRanges)) return GraphemeBreak::kOther;
  --range;
  return c <= range->last ? range->what : GraphemeBreak::kOther;
}

}  // namespace ui

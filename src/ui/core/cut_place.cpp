#include "ui/core/cut_place.h"

#include "ui/core/grapheme_break.h"

namespace ui {

namespace {

using G = GraphemeBreak;

constexpr char32_t kZeroWidthNonJoiner = 0x200C;

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

char32_t Combined(wchar_t high, wchar_t low) {
  return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
}

// A code point of the text and the code unit it starts at.
struct CodePoint {
  char32_t value;
  size_t start;
};

// The code point that ends at `end` (end > 0); a surrogate standing alone is taken as it is.
CodePoint CodePointBefore(const wchar_t* text, size_t end) {
  const wchar_t last = text[end - 1];
  if (IsLowSurrogate(last) && end >= 2 && IsHighSurrogate(text[end - 2])) {
    return {Combined(text[end - 2], last), end - 2};
  }
  return {static_cast<char32_t>(last), end - 1};
}

char32_t CodePointAt(const wchar_t* text, size_t length, size_t at) {
  const wchar_t first = text[at];
  if (IsHighSurrogate(first) && at + 1 < length && IsLowSurrogate(text[at + 1])) return Combined(first, text[at + 1]);
  return static_cast<char32_t>(first);
}

bool IsLineBreakOrControl(G g) { return g == G::kCr || g == G::kLf || g == G::kControl; }
bool IsMark(G g) { return g == G::kExtend || g == G::kIndicLinker; }

// Hangul jamo and syllables that spell one syllable block together.
bool JoinsHangul(G before, G after) {
  switch (before) {
    case G::kL:
      return after == G::kL || after == G::kV || after == G::kLv || after == G::kLvt;
    case G::kLv:
    case G::kV:
      return after == G::kV || after == G::kT;
    case G::kLvt:
    case G::kT:
      return after == G::kT;
    default:
      return false;
  }
}

// Whether the text up to `end` ends in a consonant, a virama and any marks around the virama: a
// consonant after it is drawn with them as one conjunct. A zero-width non-joiner asks for no
// conjunct.
bool EndsInLinkedConsonant(const wchar_t* text, size_t end) {
  bool linked = false;
  while (end > 0) {
    const CodePoint c = CodePointBefore(text, end);
    const G g = GraphemeBreakOf(c.value);
    if (g == G::kIndicConsonant) return linked;
    if (g == G::kIndicLinker) {
      linked = true;
    } else if (g != G::kZwj && (g != G::kExtend || c.value == kZeroWidthNonJoiner)) {
      return false;
    }
    end = c.start;
  }
  return false;
}

// How many regional indicators the text has in a row up to `end`: flags are their pairs, counted
// from the start of the row.
size_t RegionalIndicatorsBefore(const wchar_t* text, size_t end) {
  size_t count = 0;
  while (end > 0) {
    const CodePoint c = CodePointBefore(text, end);
    if (GraphemeBreakOf(c.value) != G::kRegionalIndicator) break;
    ++count;
    end = c.start;
  }
  return count;
}

}  // namespace

// Unicode's extended grapheme cluster boundaries, conjuncts kept whole, in the order of its rules;
// the joiner rule is stricter than Unicode's (no cut after a joiner whatever follows), so the emoji
// sequences it joins need no rule of their own.
bool IsCutPlace(const wchar_t* text, size_t length, size_t at) {
  if (!text || at == 0 || at >= length) return true;
  if (IsHighSurrogate(text[at - 1]) && IsLowSurrogate(text[at])) return false;
  const G before = GraphemeBreakOf(CodePointBefore(text, at).value);
  const G after = GraphemeBreakOf(CodePointAt(text, length, at));
  if (before == G::kCr && after == G::kLf) return false;
  if (IsLineBreakOrControl(before) || IsLineBreakOrControl(after)) return true;
  if (before == G::kZwj || after == G::kZwj) return false;
  if (JoinsHangul(before, after)) return false;
  if (IsMark(after) || after == G::kSpacingMark) return false;
  if (before == G::kPrepend || before == G::kLeadingVowel) return false;
  if (after == G::kIndicConsonant && IsMark(before) && EndsInLinkedConsonant(text, at)) return false;
  if (before == G::kRegionalIndicator && after == G::kRegionalIndicator) {
    return RegionalIndicatorsBefore(text, at) % 2 == 0;
  }
  return true;
}

}  // namespace ui

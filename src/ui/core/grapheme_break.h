#pragma once

namespace ui {

// What a code point is to the rule that keeps a text's characters whole (ui::IsCutPlace): its
// grapheme cluster break class, with the consonants and viramas that join into conjuncts and the
// vowels written before their consonant told apart from the other letters.
enum class GraphemeBreak : unsigned char {
  kOther,
  kCr,
  kLf,
  kControl,  // other controls, format characters, line and paragraph separators, lone surrogates
  kExtend,   // nonspacing and enclosing marks, emoji modifiers, variation selectors, tags
  kZwj,
  kRegionalIndicator,
  kPrepend,
  kSpacingMark,
  kL,    // Hangul leading consonant jamo
  kV,    // Hangul vowel jamo
  kT,    // Hangul trailing consonant jamo
  kLv,   // Hangul syllable without a trailing consonant
  kLvt,  // Hangul syllable with one
  kIndicConsonant,  // a consonant of a script whose virama joins consonants (Devanagari, ...)
  kIndicLinker,     // that virama; a mark (kExtend) as well
  kLeadingVowel,    // a vowel written before the consonant it follows in speech (Thai SARA E, ...)
};

GraphemeBreak GraphemeBreakOf(char32_t c);

}  // namespace ui

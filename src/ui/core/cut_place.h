#pragma once

#include <cstddef>

namespace ui {

// Whether a text may be cut at `at`, between text[at - 1] and text[at]: at either end, and
// otherwise only between what is read as one character, Unicode's extended grapheme clusters.
// So never inside a surrogate pair, nor between CR and LF; never before a mark (an accent, Thai
// vowels and tone marks, Arabic harakat, a mark outside the basic plane, a skin tone after its
// emoji) or a spacing vowel sign (Devanagari's i, Thai SARA AM); never between Hangul jamo of one
// syllable, the two regional indicators of a flag (paired from the start of their row), nor
// inside a conjunct of consonants joined by a virama. Beyond clusters: never after a vowel written
// before its consonant (Thai SARA E to SARA AI MAIMALAI), which belongs to what follows, nor on
// either side of a zero-width joiner. A line break or other control is a place to cut on either
// side, CR LF aside. Every cut of a text the launcher shows (a bound, an ellipsis) asks this one
// rule. The text before `at` is read only as far back as its cluster (a row of flags, a virama's
// marks) reaches, so a cut costs little whatever the text's length.
bool IsCutPlace(const wchar_t* text, size_t length, size_t at);

}  // namespace ui

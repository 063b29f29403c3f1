#pragma once

#include <cstddef>

namespace ui {

// Whether a text may be cut at `at`, between text[at - 1] and text[at]: at either end, and
// otherwise only between what is read as one character. Never between the halves of a surrogate
// pair; between a letter and a mark drawn over or under it (Thai vowels and tone marks, Arabic
// harakat); before the Thai vowel SARA AM, which follows its consonant; after a Thai vowel written
// before its consonant (SARA E to SARA AI MAIMALAI), which belongs to what follows; nor on either
// side of a zero-width joiner. Every cut of a text the launcher shows (a bound, an ellipsis) asks
// this one rule.
bool IsCutPlace(const wchar_t* text, size_t length, size_t at);

}  // namespace ui

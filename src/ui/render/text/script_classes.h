#pragma once

#include <string>

namespace ui {

// Whether text needs shaping and ordering of its own before it can be drawn: any character of a
// right-to-left script (Hebrew, Arabic, Syriac, Thaana, N'Ko and their presentation forms) or of
// a script whose letters combine into clusters (the Indic scripts, Thai, Lao, Tibetan, Myanmar,
// Khmer), an explicit right-to-left mark or embedding, or a zero-width space (a place a long
// word such as a path may break). GDI+'s own text drawing under Wine neither joins nor reorders
// such text, breaks Thai lines inside words and breaks nowhere but at blanks.
bool NeedsShaping(const std::wstring& text);

// Whether the character is a Thai letter, vowel, tone mark or sign (U+0E01-U+0E5B).
bool IsThaiCharacter(wchar_t c);

// The direction of a paragraph, from its first character of strong direction (right to left
// for Hebrew and Arabic letters); left to right when it has none.
bool IsRightToLeftParagraph(const wchar_t* text, int length);

}  // namespace ui

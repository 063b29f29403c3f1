#pragma once

namespace ui {

// Where Japanese and Chinese text may break: between any two of its characters (ideographs,
// kana, their punctuation and full-width forms), which take no spaces between words.
bool BreaksAroundItself(wchar_t c);

// The line-start rules (kinsoku): characters a line may not start with (closing brackets and
// quotes, the ideographic comma and full stop and other closing punctuation, the prolonged sound
// mark, small kana, iteration marks) and those it may not end with (opening brackets and quotes).
bool MayNotStartLine(wchar_t c);
bool MayNotEndLine(wchar_t c);

}  // namespace ui

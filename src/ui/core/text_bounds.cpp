#include "ui/core/text_bounds.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>

#include "ui/core/cut_place.h"
#include "ui/core/text_util.h"

namespace ui {

namespace {

// A cut moves back at most this far off a cluster's middle (a run of marks longer than that is
// no writing): the bound holds whatever the text.
constexpr size_t kMaxClusterBackoff = 32;

// The end of the first max_lines lines: the position of the line break that would start the
// next one, or length.
size_t EndOfLines(const wchar_t* text, size_t length, size_t max_lines) {
  size_t lines = 1;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] != L'\n' && text[i] != L'\r') continue;
    if (lines == max_lines) return i;
    if (text[i] == L'\r' && i + 1 < length && text[i + 1] == L'\n') ++i;
    ++lines;
  }
  return length;
}

}  // namespace

size_t BoundedTextLength(const wchar_t* text, size_t length, size_t max_length, size_t max_lines) {
  if (!text) return 0;
  size_t end = EndOfLines(text, length < max_length ? length : max_length, max_lines == 0 ? 1 : max_lines);
  if (end == length) return length;
  const size_t floor = end > kMaxClusterBackoff ? end - kMaxClusterBackoff : 0;
  for (size_t cut = end; cut > floor; --cut) {
    if (IsCutPlace(text, length, cut)) return cut;
  }
  // The start of the text is between clusters; past the backoff, the cut stays where it is, but
  // never between a surrogate pair's halves: a lone half is no text.
  if (floor == 0) return 0;
  return IS_HIGH_SURROGATE(text[end - 1]) && IS_LOW_SURROGATE(text[end]) ? end - 1 : end;
}

void BoundText(std::wstring& text) { text.resize(BoundedTextLength(text.c_str(), text.size())); }

void BoundUtf8Text(std::string& text) {
  // Within the bounds when it has too few bytes for more: every code unit and every line break
  // takes a byte at least.
  if (text.size() <= kMaxTextLength && std::count_if(text.begin(), text.end(), [](char c) {
                                         return c == '\n' || c == '\r';
                                       }) < static_cast<std::ptrdiff_t>(kMaxTextLines)) {
    return;
  }
  // Only a start of it is converted, ending between characters: a code unit takes three bytes at
  // most, so the start holds more than the bounds keep unless it is the whole text.
  size_t considered = std::min(text.size(), 4 * (kMaxTextLength + 1));
  while (considered < text.size() && (text[considered] & 0xC0) == 0x80) --considered;
  std::wstring wide;
  TextUtil::CodePageToWide(text.substr(0, considered), wide, CP_UTF8);
  const size_t bounded = BoundedTextLength(wide.c_str(), wide.size());
  if (bounded == wide.size() && considered == text.size()) return;
  wide.resize(bounded);
  TextUtil::WideToCodePage(wide, text, CP_UTF8);
}

}  // namespace ui

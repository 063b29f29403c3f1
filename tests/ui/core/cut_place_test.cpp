// Where a text may be cut: the one rule behind every bound and every ellipsis.
#include "ui/core/cut_place.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Every position of each text is asked; a cut is allowed at the listed ones only.
TEST(CutPlace, OnlyBetweenWhatIsReadAsOneCharacter) {
  // The positions count UTF-16 code units, not characters. U+1F600 takes two of them, so in its
  // case the x starts at 2, the text ends at 3, and 1 would fall between the two halves.
  const struct {
    const char* what;
    std::wstring text;
    // Every list holds 0 and the text's length, so both ends are cut places. In the row of three
    // flag letters after an a, the first two pair up as 1 to 5 and the leftover stands alone as 5
    // to 7; 3 is therefore missing.
    std::vector<size_t> cuts;
  } cases[] = {
      {"letters", L"ab", {0, 1, 2}},
      {"a surrogate pair", L"\U0001F600x", {0, 2, 3}},
      {"a surrogate standing alone", L"a\xDC00" L"b", {0, 1, 2, 3}},
      {"a combining accent", L"e\u0301x", {0, 2, 3}},
      {"an Arabic haraka", L"\u0628\u064E\u062A", {0, 2, 3}},
      {"a Thai vowel before its consonant, a tone mark after it", L"\u0E44\u0E21\u0E48\u0E44\u0E14\u0E49", {0, 3, 6}},
      {"SARA AM", L"\u0E17\u0E33", {0, 2}},
      {"SARA E after a syllable", L"\u0E01\u0E40\u0E01", {0, 1, 3}},
      {"a Lao vowel before its consonant", L"\u0EC0\u0E81", {0, 2}},
      {"a zero-width joiner", L"a\u200Db", {0, 3}},
      {"an emoji sequence joined by zero-width joiners", L"\U0001F468\u200D\U0001F469\u200D\U0001F467x", {0, 8, 9}},
      {"a zero-width space", L"a\u200Bb", {0, 1, 2, 3}},
      {"an emoji and its skin tone", L"\U0001F44D\U0001F3FDx", {0, 4, 5}},
      {"a keycap", L"1\uFE0F\u20E3", {0, 3}},
      {"two flags", L"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA", {0, 4, 8}},
      {"flags paired from the start of their row", L"a\U0001F1EB\U0001F1F7\U0001F1E9", {0, 1, 5, 7}},
      {"a tag sequence flag", L"\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F", {0, 14}},
      {"a Devanagari spacing vowel sign", L"\u0915\u093F\u0924\u093E", {0, 2, 4}},
      {"a Devanagari conjunct", L"\u0915\u094D\u0937a", {0, 3, 4}},
      {"a virama and a zero-width non-joiner", L"\u0915\u094D\u200C\u0937", {0, 3, 4}},
      {"Hangul jamo", L"\u1100\u1161\u11A8\u1100\u1161", {0, 3, 5}},
      {"a Hangul syllable and jamo", L"\uAC00\u11A8\uAC01\u11A8\uAC01\u1161", {0, 2, 4, 5, 6}},
      {"CR LF", L"a\r\nb", {0, 1, 3, 4}},
      {"a line break ends marks and joiners", L"a\u200D\n\u0301", {0, 2, 3, 4}},
      {"a mark outside the basic plane", L"a\U0001D167b", {0, 3, 4}},
      {"an Arabic number sign", L"\u0600\u0661\u0662", {0, 2, 3}},
  };
  for (const auto& c : cases) {
    // The loop includes size() itself, and it asks the unlisted positions too, so a cut allowed by
    // mistake fails just like one that is missing.
    for (size_t at = 0; at <= c.text.size(); ++at) {
      const bool allowed = std::find(c.cuts.begin(), c.cuts.end(), at) != c.cuts.end();
      EXPECT_EQ(ui::IsCutPlace(c.text.c_str(), c.text.size(), at), allowed) << c.what << ", at " << at;
    }
  }
  // A position beyond the length counts as a cut place, so a caller may ask about a bound that
  // overshoots the text.
  EXPECT_TRUE(ui::IsCutPlace(L"ab", 2, 3)) << "past the end";
  // With length zero the answer must come without reading the text, since the pointer is null.
  EXPECT_TRUE(ui::IsCutPlace(nullptr, 0, 0));
}

}  // namespace

// Where a text may be cut: the one rule behind every bound and every ellipsis.
#include "ui/core/cut_place.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CutPlace, OnlyBetweenWhatIsReadAsOneCharacter) {
  const struct {
    const char* what;
    std::wstring text;
    size_t at;
    bool cut;
  } cases[] = {
      {"between letters", L"ab", 1, true},
      {"at either end", L"ab", 0, true},
      {"past the end", L"ab", 2, true},
      {"between a surrogate pair's halves", L"\U0001F600", 1, false},
      {"before a Thai tone mark", L"\u0E44\u0E21\u0E48", 2, false},
      {"before an Arabic haraka", L"\u0628\u064E", 1, false},
      {"before SARA AM", L"\u0E17\u0E33", 1, false},
      {"after SARA E, before its consonant", L"\u0E40\u0E01", 1, false},
      {"before SARA E, after a syllable", L"\u0E01\u0E40\u0E01", 1, true},
      {"before a zero-width joiner", L"a\u200Db", 1, false},
      {"after a zero-width joiner", L"a\u200Db", 2, false},
      {"beside a zero-width space", L"a\u200Bb", 1, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::IsCutPlace(c.text.c_str(), c.text.size(), c.at), c.cut) << c.what;
  }
}

}  // namespace

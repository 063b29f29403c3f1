#include "ui/core/text_bounds.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using ui::kMaxTextLength;
using ui::kMaxTextLines;

std::wstring Repeat(const std::wstring& piece, size_t times) {
  std::wstring text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

std::wstring Bounded(std::wstring text) {
  ui::BoundText(text);
  return text;
}

const std::wstring kFill(kMaxTextLength - 2, L'a');

TEST(TextBounds, TextsAreCutToTheirBoundsBetweenCharacters) {
  const struct {
    const char* what;
    std::wstring text;
    std::wstring bounded;
  } cases[] = {
      {"within the bounds", L"READY FOR\nADVENTURE", L"READY FOR\nADVENTURE"},
      {"empty", L"", L""},
      {"the longest", std::wstring(kMaxTextLength, L'a'), std::wstring(kMaxTextLength, L'a')},
      {"longer", std::wstring(5 * 1024 * 1024, L'a'), std::wstring(kMaxTextLength, L'a')},
      {"the most lines", Repeat(L"x\n", kMaxTextLines - 1) + L"x", Repeat(L"x\n", kMaxTextLines - 1) + L"x"},
      // Cut before the break that would start one line too many, whatever the breaks are.
      {"more lines", Repeat(L"x\n", 50000), Repeat(L"x\n", kMaxTextLines - 1) + L"x"},
      {"CR LF", Repeat(L"x\r\n", 100), Repeat(L"x\r\n", kMaxTextLines - 1) + L"x"},
      {"CR", Repeat(L"x\r", 100), Repeat(L"x\r", kMaxTextLines - 1) + L"x"},
      {"empty lines", std::wstring(100, L'\n'), std::wstring(kMaxTextLines - 1, L'\n')},
      // Only between what is read as one character: never between a surrogate pair's halves, a
      // letter and its marks, beside a joiner, after a Thai vowel that goes with the consonant
      // after it, nor inside a flag, a syllable or an emoji with its skin tone.
      {"a surrogate pair", kFill + L"a\U0001F600", kFill + L"a"},
      {"CR LF", std::wstring(kMaxTextLength - 1, L'a') + L"\r\nb", std::wstring(kMaxTextLength - 1, L'a')},
      {"a flag", kFill + L"\U0001F1EB\U0001F1F7", kFill},
      {"the second of two flags", std::wstring(kMaxTextLength - 6, L'a') + L"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA",
       std::wstring(kMaxTextLength - 6, L'a') + L"\U0001F1EB\U0001F1F7"},
      {"an emoji with its skin tone", kFill + L"\U0001F44D\U0001F3FD", kFill},
      {"a Devanagari vowel sign", kFill + L"a\u0915\u093F", kFill + L"a"},
      {"Hangul jamo", kFill + L"a\u1100\u1161", kFill + L"a"},
      {"a mark outside the basic plane", kFill + L"ab\U0001D167", kFill + L"a"},
      {"Thai marks", kFill + L"\u0E01\u0E34\u0E48", kFill},
      {"Arabic harakat", kFill + L"\u0628\u064E\u0651", kFill},
      {"a zero-width joiner", kFill + L"a\u200Db", kFill},
      {"a Thai vowel written before its consonant", kFill + L"\u0E01\u0E40\u0E01", kFill + L"\u0E01"},
      {"a combining accent", kFill + L"e\u0301", kFill + L"e\u0301"},
      // A run of marks longer than any writing: cut where the bound falls.
      {"a run of marks", L"a" + std::wstring(kMaxTextLength, L'\u0301'), L"a" + std::wstring(kMaxTextLength - 1, L'\u0301')},
      // The same with marks outside the basic plane: the cut never leaves half of a pair.
      {"a run of marks outside the basic plane", L"a" + Repeat(L"\U000E0100", 5000),
       L"a" + Repeat(L"\U000E0100", (kMaxTextLength - 2) / 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Bounded(c.text), c.bounded);
    EXPECT_EQ(ui::BoundedTextLength(c.text.c_str(), c.text.size()), c.bounded.size());
  }
}

TEST(TextBounds, BoundsMayBeGiven) {
  const std::wstring text = L"one\ntwo\nthree";
  EXPECT_EQ(ui::BoundedTextLength(text.c_str(), text.size(), 100, 2), 7u);
  EXPECT_EQ(ui::BoundedTextLength(text.c_str(), text.size(), 5, 10), 5u);
  EXPECT_EQ(ui::BoundedTextLength(L"\u0E01\u0E34\u0E48", 3, 2, 10), 0u) << "a letter goes with its marks";
  EXPECT_EQ(ui::BoundedTextLength(nullptr, 0), 0u);
}

TEST(TextBounds, Utf8TextsAreCutBetweenCharacters) {
  std::string accents;
  for (size_t i = 0; i < kMaxTextLength + 10; ++i) accents += "\xC3\xA9";  // e with an acute accent
  std::string bounded = accents;
  ui::BoundUtf8Text(bounded);
  EXPECT_EQ(bounded, accents.substr(0, 2 * kMaxTextLength));

  std::string days;
  for (int i = 0; i < 2000000; ++i) days += "\xE6\x97\xA5";  // a CJK character
  ui::BoundUtf8Text(days);
  EXPECT_EQ(days.size(), 3 * kMaxTextLength);

  std::string lines;
  for (int i = 0; i < 50000; ++i) lines += "READY\n";
  ui::BoundUtf8Text(lines);
  EXPECT_EQ(lines.size(), kMaxTextLines * 6 - 1);

  // Within the bounds, the bytes stay as they are, invalid ones included.
  std::string url = "https://example.test/\xFF?q=1";
  ui::BoundUtf8Text(url);
  EXPECT_EQ(url, "https://example.test/\xFF?q=1");
}

}  // namespace

/*
 * Checks the string helpers of ui::TextUtil: conversion between UTF-8, code pages and UTF-16,
 * printf-style formatting, trimming, splitting, replacing and path clean-up. The tests share no
 * state and can run in any order. Several are tables of input and expected result run through one
 * loop. Conversions write to an output argument, which often starts with old text to show that it
 * is overwritten, while TrimRight and ReplaceAll change the string they are given.
 */
#include "ui/core/text_util.h"

#include <cwchar>

#include <gtest/gtest.h>

namespace {

using ui::TextUtil::Split;
using Pieces = std::vector<std::wstring>;

TEST(TextConversion, Utf8AndWideRoundTrip) {
  // Latin, CJK and a character outside the basic plane (a surrogate pair in UTF-16).
  const std::string utf8 = "Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80";
  const std::wstring wide = L"Gr\u00FC\u00DFe \u65E5\u672C \xD83D\xDE00";
  std::wstring converted = L"stale";
  ASSERT_TRUE(ui::TextUtil::Utf8ToWide(utf8, converted));
  EXPECT_EQ(converted, wide);
  std::string back = "stale";
  ASSERT_TRUE(ui::TextUtil::WideToUtf8(wide, back));
  EXPECT_EQ(back, utf8);
  std::string code_page;
  ASSERT_TRUE(ui::TextUtil::WideToCodePage(wide, code_page, CP_UTF8));
  EXPECT_EQ(code_page, utf8);
}

TEST(TextConversion, EmptyAndInvalidInput) {
  std::wstring wide = L"stale";
  EXPECT_TRUE(ui::TextUtil::Utf8ToWide("", wide));
  EXPECT_TRUE(wide.empty());
  std::string narrow = "stale";
  EXPECT_TRUE(ui::TextUtil::WideToUtf8(L"", narrow));
  EXPECT_TRUE(narrow.empty());
  // Invalid sequences convert to replacement characters instead of failing.
  ASSERT_TRUE(ui::TextUtil::Utf8ToWide("a\xFF" "b", wide));
  EXPECT_EQ(wide, L"a\uFFFDb");
  // The cast chooses the pointer overload; a null pointer is a failure, unlike the empty string
  // above, which converts to empty text.
  EXPECT_FALSE(ui::TextUtil::Utf8ToWide(static_cast<const char*>(nullptr), wide));
}

TEST(TextConversion, CodePageFormsKeepEmbeddedZeros) {
  std::wstring wide = L"stale";
  // The length is given because a string built from the bare literal would end at the zero and
  // hold only the a.
  ASSERT_TRUE(ui::TextUtil::CodePageToWide(std::string("a\0b", 3), wide, CP_UTF8));
  EXPECT_EQ(wide, std::wstring(L"a\0b", 3));
  ASSERT_TRUE(ui::TextUtil::CodePageToWide(std::string(), wide, 0));
  EXPECT_TRUE(wide.empty());
  std::string narrow;
  ASSERT_TRUE(ui::TextUtil::WideToCodePage(std::wstring(L"x\0y", 3), narrow, 0));
  EXPECT_EQ(narrow, std::string("x\0y", 3));
  // Code page 0 is the system ANSI code page: plain ASCII passes unchanged both ways.
  ASSERT_TRUE(ui::TextUtil::CodePageToWide("save\\EnvConfig.json", wide, 0));
  EXPECT_EQ(wide, L"save\\EnvConfig.json");
}

TEST(Printf, UsesMicrosoftWideConventions) {
  // mingw's ISO printf family would read %s as a narrow string here; callers rely on %s
  // taking a wide string, %hs a narrow one, and on 64-bit integer sizes.
  EXPECT_EQ(ui::TextUtil::Printf(L"%s\\%s", L".", L"save"), L".\\save");
  // In a wide format %S means the opposite width, so it takes a narrow string, just as %hs does.
  EXPECT_EQ(ui::TextUtil::Printf(L"%ls|%hs|%S", L"wide", "narrow", "other"), L"wide|narrow|other");
  EXPECT_EQ(ui::TextUtil::Printf(L"%d %u %c", -7, 7u, L'x'), L"-7 7 x");
  // The first two values do not fit in 32 bits and the last is the largest unsigned 64-bit number,
  // so an argument read at the wrong size shows.
  EXPECT_EQ(ui::TextUtil::Printf(L"%I64d %lld %llu", 5000000000LL, -5000000000LL, 18446744073709551615ULL),
            L"5000000000 -5000000000 18446744073709551615");
  EXPECT_EQ(ui::TextUtil::Printf(L"%.2f%%", 12.345), L"12.35%");
  EXPECT_EQ(ui::TextUtil::Printf(L""), L"");
}

TEST(Printf, LongTextsComeBackWhole) {
  // The lengths fall on both sides of 1024, and the last character differs from the rest so that a
  // text missing its end is noticed.
  for (size_t length : {1023u, 1024u, 1025u, 5000u, 300000u}) {
    std::wstring text(length, L'x');
    text.back() = L'!';
    EXPECT_EQ(ui::TextUtil::Printf(L"%s", text.c_str()), text) << length;
    EXPECT_EQ(ui::TextUtil::Printf(L"<%s>", text.c_str()).size(), length + 2) << length;
  }
}

TEST(TrimRight, RemovesSpacesAndControlsBelow30) {
  struct Case {
    std::wstring text, expected;
  } cases[] = {
      {L"key = value \t\r\n", L"key = value"},
      {std::wstring(L"a\x1E\x1F", 3), std::wstring(L"a\x1E\x1F", 3)},  // 30 and 31 stay
      {std::wstring(L"a\x1F\x1D ", 4), std::wstring(L"a\x1F", 2)},
      {L"   ", L""},
      {L"", L""},
      {L" inner  space", L" inner  space"},
  };
  for (Case& c : cases) {
    std::wstring& result = ui::TextUtil::TrimRight(c.text);
    EXPECT_EQ(&result, &c.text);
    EXPECT_EQ(c.text, c.expected);
  }
}

TEST(Split, DropsEmptyPieces) {
  struct Case {
    const wchar_t* text;
    const wchar_t* separators;
    Pieces expected;
  } cases[] = {
      {L"a==b", L"=", {L"a", L"b"}},
      {L"=a=", L"=", {L"a"}},
      {L"a=b=c", L"=", {L"a", L"b", L"c"}},
      {L"", L"=", {}},
      {L"===", L"=", {}},
      {L"abc", L"=", {L"abc"}},
      {L" en  ja,cn ", L" ,", {L"en", L"ja", L"cn"}},
      {L"abc", L"", {L"abc"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.text, c.separators), c.expected) << c.text;
}

TEST(Split, MatchesTheRuntimeTokeniser) {
  // The runtime's wcstok differs between C runtimes (two arguments under msvcrt, three under
  // UCRT); Split must give exactly what the reentrant tokeniser gives.
  const wchar_t* texts[] = {L"a;b;;c", L";;x;", L"one two\tthree", L"\t", L"k=v=w", L"a;b c\td"};
  const wchar_t* separators = L"; \t=";
  for (const wchar_t* text : texts) {
    // The tokeniser writes zeros over the separators it finds, so it needs a copy it may change.
    std::wstring copy = text;
    Pieces tokens;
    wchar_t* context = nullptr;
    for (wchar_t* token = wcstok_s(&copy[0], separators, &context); token;
         token = wcstok_s(nullptr, separators, &context))
      tokens.push_back(token);
    EXPECT_EQ(Split(text, separators), tokens) << text;
  }
}

TEST(ReplaceAll, NonOverlappingLeftToRight) {
  struct Case {
    std::wstring pattern, replacement, text;
    int count;
    std::wstring expected;
  } cases[] = {
      {L"aa", L"a", L"aaaa", 2, L"aa"},
      {L"a", L"aa", L"aaa", 3, L"aaaaaa"},
      {L"aa", L"x", L"aaa", 1, L"xa"},
      {L"{p1}", L"C:", L"{p1} and {p1}", 2, L"C: and C:"},
      {L"", L"x", L"text", 0, L"text"},
      {L"zz", L"x", L"text", 0, L"text"},
      {L"text", L"", L"text", 1, L""},
  };
  // Replaced text is not searched again: aaaa with aa to a gives aa after two replacements rather
  // than a, and a to aa ends after three. An empty pattern matches nothing and returns 0.
  for (Case& c : cases) {
    EXPECT_EQ(ui::TextUtil::ReplaceAll(c.pattern, c.replacement, c.text), c.count) << c.pattern;
    EXPECT_EQ(c.text, c.expected) << c.pattern;
  }
  // These are backslashes followed by letters, not control characters; only the two \n pairs
  // become line breaks, and the \r pair stays as written.
  std::string narrow = "line\\r\\nnext\\n";
  EXPECT_EQ(ui::TextUtil::ReplaceAllNarrow("\\n", "\n", narrow), 2);
  EXPECT_EQ(narrow, "line\\r\nnext\n");
}

TEST(NormalizePath, SlashesAndDoubledBackslashes) {
  EXPECT_EQ(ui::TextUtil::NormalizePath(L"a/b//c"), L"a\\b\\c");
  EXPECT_EQ(ui::TextUtil::NormalizePath(L"a\\\\\\b"), L"a\\\\b");  // a run of three becomes two
  EXPECT_EQ(ui::TextUtil::NormalizePath(L"x\\..\\y.png"), L"x\\..\\y.png");
  EXPECT_EQ(ui::TextUtil::NormalizePath(L""), L"");
}

}  // namespace

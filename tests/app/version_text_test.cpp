/*
 * Checks the text helpers for versions: splitting, clock times, and reading, comparing, labelling
 * and recognising versions of three numbers joined by underscores. The third number outranks the
 * second throughout, which is why ParseVersionParts hands them out as first, third, second.
 * Outputs start with odd values such as "stale", -1 or 99, to show what each call does to them on
 * failure.
 */
#include "app/versions/version_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::string>;

// Empty pieces at the start and in the middle are kept, but nothing follows a final separator:
// "_a" gives two pieces, "a_" one, and "_" a single empty one. The result is the piece count, and
// old pieces are discarded.
TEST(SplitString, CutsAtEverySeparatorWithoutAnEmptyLastPiece) {
  struct Case {
    const char* text;
    Pieces expected;
  } cases[] = {
      {"1_2_3", {"1", "2", "3"}}, {"a__b", {"a", "", "b"}}, {"_a", {"", "a"}},
      {"a_", {"a"}},              {"abc", {"abc"}},         {"", {}},
      {"_", {""}},
  };
  for (const Case& c : cases) {
    Pieces pieces = {"stale"};
    EXPECT_EQ(static_cast<int>(c.expected.size()), SplitStringA(c.text, "_", pieces)) << c.text;
    EXPECT_EQ(c.expected, pieces) << c.text;
  }
  Pieces pieces = {"stale"};
  // An empty separator gives no pieces at all, rather than the whole text as one.
  EXPECT_EQ(0, SplitStringA("a_b", "", pieces));
  EXPECT_TRUE(pieces.empty());
}

TEST(SplitString, WideFormSplitsPathsAtBackslash) {
  std::vector<std::wstring> pieces;
  EXPECT_EQ(3, SplitStringW(L"C:\\a\\b", L"\\", pieces));
  EXPECT_EQ((std::vector<std::wstring>{L"C:", L"a", L"b"}), pieces);
  EXPECT_EQ(1, SplitStringW(L"\\", L"\\", pieces));
  EXPECT_EQ(std::vector<std::wstring>{L""}, pieces);
}

// Hours grow past two digits: 360000 seconds are 100 hours. The result counts the characters
// without the terminator.
TEST(FormatDuration, WritesClockTimeWithUncappedHours) {
  struct Case {
    int seconds;
    const wchar_t* expected;
  } cases[] = {
      {0, L"00:00:00"}, {59, L"00:00:59"}, {60, L"00:01:00"}, {3599, L"00:59:59"},
      {3600, L"01:00:00"}, {3661, L"01:01:01"}, {360000, L"100:00:00"},
  };
  for (const Case& c : cases) {
    wchar_t buffer[64] = {};
    EXPECT_EQ(static_cast<int>(wcslen(c.expected)), FormatDuration(c.seconds, buffer, 64)) << c.seconds;
    EXPECT_STREQ(c.expected, buffer);
  }
}

TEST(FormatDuration, RefusesABufferTooSmallForTheTerminator) {
  // "01:01:01" has 8 characters and needs a ninth place for the terminator.
  wchar_t buffer[9];
  EXPECT_EQ(-1, FormatDuration(3661, buffer, 8));
  EXPECT_EQ(8, FormatDuration(3661, buffer, 9));
  EXPECT_STREQ(L"01:01:01", buffer);
}

TEST(ParseVersionParts, GivesFirstThirdSecond) {
  int first = -1, third = -1, second = -1;
  EXPECT_TRUE(ParseVersionParts("7_8_9", first, third, second));
  EXPECT_EQ(7, first);
  EXPECT_EQ(9, third);
  EXPECT_EQ(8, second);
  // atoi-style reading: blanks and a sign before the digits, anything after them ignored.
  EXPECT_TRUE(ParseVersionParts(" 10077_+5_2rc", first, third, second));
  EXPECT_EQ(10077, first);
  EXPECT_EQ(2, third);
  EXPECT_EQ(5, second);
}

// Failure overwrites all three outputs with 0. The last text has three parts, but 99999999999 does
// not fit a 32-bit int.
TEST(ParseVersionParts, MalformedTextsAreFalseWithZeroes) {
  for (const char* text : {"1_2", "1_2_3_4", "", "a_1_2", "1__2", "1_2_99999999999"}) {
    int first = -1, third = -1, second = -1;
    EXPECT_FALSE(ParseVersionParts(text, first, third, second)) << text;
    EXPECT_EQ(0, first) << text;
    EXPECT_EQ(0, third) << text;
    EXPECT_EQ(0, second) << text;
  }
}

// 7_1_0 is older than 7_0_5: the first numbers tie, then 0 against 5 decides before the second
// numbers are looked at.
TEST(CompareGameVersions, ThirdNumberOutranksSecond) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"8_0_1", "7_9_9", 1}, {"7_1_0", "7_0_5", -1}, {"7_0_5", "7_1_5", -1},
      {"7_0_5", "7_00_05", 0}, {"7_2_5", "7_1_5", 1},
  };
  for (const Case& c : cases) {
    int order = 99;
    EXPECT_TRUE(CompareGameVersions(c.a, c.b, order)) << c.a << " " << c.b;
    EXPECT_EQ(c.order, order) << c.a << " " << c.b;
  }
  int order = 99;
  EXPECT_FALSE(CompareGameVersions("7_0", "7_0_5", order));
  EXPECT_FALSE(CompareGameVersions("7_0_5", "x", order));
  // Unlike ParseVersionParts, a failed comparison leaves its output untouched.
  EXPECT_EQ(99, order);
}

// The first number is cut into pairs from the right: 10077 is 1, 00, 77 and becomes 1.0.77, then 2
// and 5 follow. Short numbers are filled to three groups, so 99 gives 0.0.99. Only the first part
// must be a number; other texts are copied unchanged.
TEST(FormatGameVersionLabel, SplitsFirstNumberIntoPairsAndAppendsThirdThenSecond) {
  struct Case {
    const char* version;
    const char* label;
  } cases[] = {
      {"10077_5_2", "1.0.77.2.5"}, {"1020304_7_8", "1.2.3.4.8.7"}, {"305_1_0", "0.3.5.0.1"},
      {"10000_0_0", "1.0.0.0.0"},  {"99_1_2", "0.0.99.2.1"},       {"10077_x_y", "1.0.77.y.x"},
      {"1.0.0", "1.0.0"},          {"abc_1_2", "abc_1_2"},         {"-5_1_2", "-5_1_2"},
  };
  for (const Case& c : cases) {
    std::string label = "stale";
    FormatGameVersionLabel(c.version, label);
    EXPECT_EQ(c.label, label) << c.version;
  }
}

// The whole text must match, so anything with a path separator or dots is refused. The first run
// may have nine digits but not ten.
TEST(IsVersionFolderName, TakesOnlyThreeRunsOfDigitsJoinedByUnderscores) {
  for (const char* good : {"10077_3_0", "0_0_0", "123456789_1_2"}) EXPECT_TRUE(IsVersionFolderName(good)) << good;
  for (const char* bad : {"", "10077_3", "10077_3_0_1", "10077__0", "_3_0", "10077_3_", "10077_3_0\\..\\x",
                          "10077_3_0/..", "1_-2_3", " 1_2_3", "1234567890_1_2", "1.2.3"}) {
    EXPECT_FALSE(IsVersionFolderName(bad)) << bad;
  }
}

}  // namespace

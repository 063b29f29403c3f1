// The speed fields' rules and the order the language list offers, without windows.
#include "windows/settings/speed_limit_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/records/language_tables.h"

namespace SettingComponents {
namespace {

// "5" stays "5" although leaving the field would raise it to 100: someone typing 512 passes
// through 5 and 51, so a lower bound applied at each key would spoil the entry. Only the top is
// enforced here, 10241 becoming 10240.
TEST(SpeedLimitText, TypingCapsAtTheTopAndKeepsNoLowerBound) {
  const struct {
    const wchar_t* typed;
    const wchar_t* shown;
  } cases[] = {
      {L"", L""},
      {L"5", L"5"},
      {L"007", L"7"},
      {L"10240", L"10240"},
      {L"10241", L"10240"},
      {L"20000", L"10240"},
      {L"0", L"0"},
      // A pasted digit string far beyond any integer saturates instead of overflowing.
      {L"123456789012345678901234567890", L"10240"},
      {L"99999999999999999999", L"10240"},
      // Letters are dropped; letters alone leave nothing.
      {L"1a2b", L"12"},
      {L"abc", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CapTypedSpeed(c.typed), c.shown) << std::wstring(c.typed).size();
  }
}

// Unlike the typing rule, this one yields a number, raised or lowered into 100 to 10240: 99 gives
// 100 and 10241 gives 10240. Text without digits counts as empty.
TEST(SpeedLimitText, LeavingTheFieldClampsToTheRangeAndEmptyIsTheMinimum) {
  const struct {
    const wchar_t* text;
    int stored;
  } cases[] = {
      {L"", 100},  {L"5", 100},     {L"0", 100},         {L"99", 100},   {L"100", 100}, {L"512", 512},
      {L"10240", 10240}, {L"10241", 10240}, {L"123456789012345678901234567890", 10240}, {L"abc", 100},
  };
  for (const auto& c : cases) EXPECT_EQ(ClampedSpeedLimit(c.text), c.stored) << c.text;
}

TEST(OfferedLanguages, SeventeenInTheListOrderWithoutKorean) {
  const int expected[] = {0, 6, 15, 14, 12, 9, 8, 1, 4, 7, 10, 11, 17, 5, 13, 16, 2};
  // Asserted before the loop, because a larger count would index past the 17 expected entries.
  ASSERT_EQ(kOfferedLanguageCount, 17);
  std::set<int> seen;
  for (int position = 0; position < kOfferedLanguageCount; ++position) {
    EXPECT_EQ(kOfferedLanguageOrder[position], expected[position]) << position;
    // The lookup must invert the order: position 2 holds 15, so looking up 15 gives 2.
    EXPECT_EQ(OfferedLanguagePosition(expected[position]), position);
    seen.insert(kOfferedLanguageOrder[position]);
  }
  EXPECT_EQ(seen.size(), 17u);
  // An index left out of the list, beyond it or negative has no position and gives -1.
  EXPECT_EQ(OfferedLanguagePosition(3), -1);
  EXPECT_EQ(OfferedLanguagePosition(18), -1);
  EXPECT_EQ(OfferedLanguagePosition(-1), -1);
}

}  // namespace
}  // namespace SettingComponents

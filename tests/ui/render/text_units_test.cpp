/*
 * Checks how text is cut into units that have to stay together when they are placed one by one.
 * ArabicJoiningUnits takes a single line and keeps storage order, while SplitIntoUnitLines also
 * breaks the text into lines and turns the unit order of Arabic lines around. Tables cover the
 * named cases, and an exhaustive loop checks that no character is dropped.
 */
#include "ui/render/text/text_units.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/render/text/arabic_joining.h"

namespace {

using Units = std::vector<std::wstring>;

// The letters differ in how they join: BEH, LAM and MEEM join on both sides, ALEF and DAL only to
// the letter before them, HAMZA to neither. TATWEEL joins on both sides, and FATHA is a mark that
// joining ignores.
constexpr wchar_t kBeh = 0x0628, kLam = 0x0644, kAlef = 0x0627, kDal = 0x062F, kTatweel = 0x0640,
                  kFatha = 0x064E, kHamza = 0x0621, kMeem = 0x0645;

std::wstring S(std::initializer_list<wchar_t> chars) { return std::wstring(chars); }

TEST(ArabicUnits, LettersThatJoinShareAUnit) {
  struct Case {
    const char* what;
    std::wstring line;
    Units units;  // storage order
  };
  const Case cases[] = {
      {"BEH BEH space BEH", S({kBeh, kBeh, L' ', kBeh}), {S({kBeh, kBeh}), L" ", S({kBeh})}},
      {"LAM ALEF is one unit", S({kLam, kAlef}), {S({kLam, kAlef})}},
      {"BEH LAM ALEF: the ligature closes the joined unit", S({kBeh, kLam, kAlef, kBeh}),
       {S({kBeh, kLam, kAlef}), S({kBeh})}},
      {"DAL does not join forwards", S({kBeh, kDal, kBeh, kBeh}), {S({kBeh, kDal}), S({kBeh, kBeh})}},
      {"HAMZA stands alone", S({kBeh, kHamza, kMeem}), {S({kBeh}), S({kHamza}), S({kMeem})}},
      {"a mark stays with its letter and is looked past", S({kBeh, kFatha, kBeh}), {S({kBeh, kFatha, kBeh})}},
      {"a mark after a closed letter joins it", S({kDal, kFatha, L'1'}), {S({kDal, kFatha}), L"1"}},
      {"LAM, a mark, then ALEF", S({kLam, kFatha, kAlef}), {S({kLam, kFatha, kAlef})}},
      {"TATWEEL stretches the join", S({kBeh, kTatweel, kBeh}), {S({kBeh, kTatweel, kBeh})}},
      {"TATWEEL at the end closes the unit", S({kBeh, kTatweel}), {S({kBeh, kTatweel})}},
      {"Latin and digits stand alone", L"a1", {L"a", L"1"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::ArabicJoiningUnits(c.line), c.units) << c.what;
}

TEST(ArabicUnits, NoCharacterIsLost) {
  // Every mixture of these characters comes back whole when the units are joined again.
  const wchar_t alphabet[] = {kBeh, kLam, kAlef, kDal, kTatweel, kFatha, kHamza, L' '};
  // Eight characters in four positions give 4096 lines.
  for (wchar_t a : alphabet)
    for (wchar_t b : alphabet)
      for (wchar_t c : alphabet)
        for (wchar_t d : alphabet) {
          const std::wstring line = S({a, b, c, d});
          std::wstring joined;
          for (const std::wstring& unit : ui::ArabicJoiningUnits(line)) {
            // An empty unit would not change the joined text, so the comparison below could not
            // catch it.
            EXPECT_FALSE(unit.empty());
            joined += unit;
          }
          EXPECT_EQ(joined, line);
        }
}

TEST(TextUnitLines, LinesAndUnitOrder) {
  struct Case {
    const char* what;
    std::wstring text;
    // The outer vector holds lines and the inner one units. Empty lines are not counted, so
    // "ab\n\ncd" has "cd" at index 1.
    std::vector<Units> lines;
  };
  const Case cases[] = {
      {"empty lines disappear", L"ab\n\ncd", {{L"a", L"b"}, {L"c", L"d"}}},
      {"Arabic lines hold their units last first", S({kBeh, kBeh, L' ', kBeh}), {{S({kBeh}), L" ", S({kBeh, kBeh})}}},
      {"Thai KO KAI with SARA I is one unit", L"\u0E01\u0E34", {{L"\u0E01\u0E34"}}},
      {"Thai KO KAI then KHO KHAI are two", L"\u0E01\u0E02", {{L"\u0E01", L"\u0E02"}}},
      {"two marks stay with their consonant", L"\u0E01\u0E34\u0E48\u0E02", {{L"\u0E01\u0E34\u0E48", L"\u0E02"}}},
      // U+4E31 has the same trailing bytes in UTF-8 as the mark U+0E31: it is not a mark.
      {"a CJK character after Thai is its own unit", L"\u0E01\u4E31", {{L"\u0E01", L"\u4E31"}}},
      {"a mark with nothing before it stands alone", L"\u0E34a", {{L"\u0E34", L"a"}}},
      {"a surrogate pair is one unit", L"a\xD83D\xDE00", {{L"a", L"\xD83D\xDE00"}}},
  };
  // Only the order of units is reversed for Arabic: BEH BEH space BEH becomes BEH, space, BEH BEH,
  // and the characters inside a unit keep their storage order.
  for (const Case& c : cases) EXPECT_EQ(ui::SplitIntoUnitLines(c.text), c.lines) << c.what;
}

}  // namespace

// Language texts are filled literally: a hostile translation with printf directives shows them as
// text and never reads or writes anything but the values given.
#include "ui/core/language/placeholder_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
  const wchar_t* text;
  std::vector<std::wstring> values;
  const wchar_t* filled;
};

TEST(FillPlaceholders, FillsSlotsLiterally) {
  const Case cases[] = {
      {L"Required disk space: %ls", {L"4.00G"}, L"Required disk space: 4.00G"},
      {L"%s/S", {L"1.00M"}, L"1.00M/S"},
      {L"{p2} on {p1}", {L"C", L"4.00G"}, L"4.00G on C"},
      {L"%ls of %ls", {L"1", L"2"}, L"1 of 2"},
      // One value serves every slot; none leaves the slots empty.
      {L"%ls and %s", {L"x"}, L"x and x"},
      {L"[%ls]", {}, L"[]"},
      // Directives other than the two string slots stay as they are.
      {L"%n %d %x %S %hs %p %", {L"x"}, L"%n %d %x %S %hs %p %"},
      {L"100%% done", {}, L"100% done"},
      {L"{p0}{p3}{p}{px}{p12345}{p1", {L"a", L"b"}, L"{p}{px}{p12345}{p1"},
      // A value is never read again as a text with slots.
      {L"%ls {p2}", {L"{p2}%ls", L"b"}, L"{p2}%ls b"},
      {L"", {L"x"}, L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::FillPlaceholders(c.text, c.values), c.filled) << std::string(c.text, c.text + wcslen(c.text));
  }
}

TEST(FillPlaceholders, LongHostileTextStaysBounded) {
  std::wstring hostile;
  for (int i = 0; i < 10000; ++i) hostile += L"%n%ls{p9}";
  const std::wstring filled = ui::FillPlaceholders(hostile, {L"ab"});
  EXPECT_EQ(filled.size(), 10000u * 4u);
  EXPECT_EQ(filled.substr(0, 8), L"%nab%nab");
}

// A value set off to give way to the room: between isolate marks, and, when no room could show
// it whole, already without its middle, its start and end kept.
TEST(CuttableValue, IsSetOffAndBoundedByItsMiddle) {
  EXPECT_EQ(ui::CuttableValue(L"D:\\Games"), L"\u2068D:\\Games\u2069");
  std::wstring name = L"themes/";
  while (name.size() < 5000) name += L"folder/";
  name += L"sky.png";
  const std::wstring value = ui::CuttableValue(name);
  ASSERT_LE(value.size(), 514u);
  EXPECT_EQ(value.front(), L'\u2068');
  EXPECT_EQ(value.back(), L'\u2069');
  EXPECT_EQ(value.substr(1, 14), L"themes/folder/");
  EXPECT_EQ(value.substr(value.size() - 15, 14), L"folder/sky.png");
  EXPECT_NE(value.find(L'\u2026'), std::wstring::npos);
  EXPECT_EQ(ui::FillPlaceholders(L"The file %ls was not found.", {value}).substr(9 + value.size()),
            L" was not found.");
}

}  // namespace

/*
 * Pins the fixed language and font tables that are reached by index. Lookups by index fall back to
 * English outside the table, whereas the lookup by code reports -1 and leaves the fallback to its
 * caller. The font arrays run in parallel, so a row's file, face, registry value and resource id
 * must stay at the same position.
 */
#include "app/records/language_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LanguageTables, IndexOutsideTheTableFallsBackToEnglish) {
  EXPECT_STREQ("ms", LanguageCodeAt(17));
  EXPECT_STREQ("STRING_LANG_MALAY", LanguageNameKeyAt(17));
  // 17 is the last language, so 18 is the first index past the end.
  for (int index : {18, -1, 1000}) {
    EXPECT_STREQ("en", LanguageCodeAt(index)) << index;
    EXPECT_STREQ("STRING_LANG_ENGLAND", LanguageNameKeyAt(index)) << index;
  }
  EXPECT_STREQ("pt_BR", LanguageCodeAt(12));
  EXPECT_STREQ("STRING_LANG_SPAISH", LanguageNameKeyAt(9));
}

TEST(LanguageTables, CodeLookupIsExactAndCaseSensitive) {
  EXPECT_EQ(12, FindLanguageIndex("pt_BR"));
  EXPECT_EQ(-1, FindLanguageIndex("pt_br"));
  EXPECT_EQ(0, FindLanguageIndex("en"));
  EXPECT_EQ(17, FindLanguageIndex("ms"));
  EXPECT_EQ(-1, FindLanguageIndex("zh"));
  EXPECT_EQ(-1, FindLanguageIndex(""));
  EXPECT_EQ(-1, FindLanguageIndex(nullptr));
}

TEST(FontTables, RowsKeepTheirInstallationOrder) {
  const wchar_t* chinese = L"思源黑体";  // written out, to check the escaped table text
  struct Row {
    std::wstring file, face, value;
    int resource;
  } rows[] = {
      {L"LomaN.ttf", L"Loma", L"Loma (TrueType)", 138},
      {L"LomaB.ttf", L"Loma Bold", L"Loma Bold (TrueType)", 139},
      {L"SourceHanSansCNRegular.ttf", chinese + std::wstring(L" CN Regular"),
       chinese + std::wstring(L" CN Regular (TrueType)"), 143},
      {L"SourceHanSansCNBold.ttf", chinese + std::wstring(L" CN Bold"), chinese + std::wstring(L" CN Bold (TrueType)"),
       142},
  };
  // Four rows are written out above, so kFontCount may not exceed four without a new row here.
  for (int i = 0; i < kFontCount; ++i) {
    EXPECT_EQ(rows[i].file, kFontFileNames[i]) << i;
    EXPECT_EQ(rows[i].face, kFontFaceNames[i]) << i;
    EXPECT_EQ(rows[i].value, kFontRegistryValueNames[i]) << i;
    EXPECT_EQ(rows[i].resource, kFontResourceIds[i]) << i;
  }
}

}  // namespace

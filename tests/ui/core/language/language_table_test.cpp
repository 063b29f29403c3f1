#include "ui/core/language/language_table.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_paths.h"
#include "ui/core/text_bounds.h"

namespace {

using Expected = std::vector<std::pair<std::wstring, std::wstring>>;  // key, text shown

// Loads bytes as the archive gives them: a movable global memory block; missing_texts, when given,
// as the program's own file.
void LoadBytes(ui::LanguageTable& table, const std::string& bytes, const std::string* missing_texts = nullptr) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  ASSERT_NE(block, nullptr);
  memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  EXPECT_TRUE(table.LoadMemory(block, missing_texts));
  GlobalFree(block);
}

void WriteFile(const std::wstring& path, const std::string& bytes) {
  FILE* file = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  fclose(file);
}

void ExpectTexts(const ui::LanguageTable& table, const Expected& expected, const std::string& what) {
  for (const auto& entry : expected)
    EXPECT_EQ(table.GetString(entry.first), entry.second) << what << ", key " << std::string(entry.first.begin(), entry.first.end());
}

struct FormatCase {
  const char* what;
  std::string file;
  Expected expected;  // a text equal to its key: the key has no entry
};

const FormatCase kFormatCases[] = {
    {"plain entry", "STRING_A = Hello", {{L"STRING_A", L"Hello"}}},
    {"runs of = count as one", "STRING_A==Hello\n=STRING_B = World=", {{L"STRING_A", L"Hello"}, {L"STRING_B", L"World"}}},
    {"a second = inside the text is no entry", "STRING_A = a=b", {{L"STRING_A", L"STRING_A"}}},
    {"an empty text is no entry", "STRING_A =\n=STRING_B", {{L"STRING_A", L"STRING_A"}, {L"STRING_B", L"STRING_B"}}},
    {"a text of blanks is an empty text", "STRING_A = \t =", {{L"STRING_A", L""}}},
    {"keys with ; are skipped", ";STRING_A = x\nSTR;ING = y\n; a comment", {{L";STRING_A", L";STRING_A"}, {L"STR;ING", L"STR;ING"}}},
    {"the later of two keys wins", "STRING_A = first\nSTRING_A = second", {{L"STRING_A", L"second"}}},
    {"tabs, blanks and control codes are trimmed", "\t STRING_A \t=\t Hello world \x01\r\n",
     {{L"STRING_A", L"Hello world"}}},
    {"CR LF like LF", "STRING_A = x\r\nSTRING_B = y\r\n", {{L"STRING_A", L"x"}, {L"STRING_B", L"y"}}},
    {"escapes turn into CR and LF on lookup", "STRING_A = Line1\\nLine2\nSTRING_B = a\\\\nb\\r\\n",
     {{L"STRING_A", L"Line1\nLine2"}, {L"STRING_B", L"a\\\nb\r\n"}}},
    {"UTF-8 texts", "STRING_LANG_JAPANESE = \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", {{L"STRING_LANG_JAPANESE", L"\u65E5\u672C\u8A9E"}}},
    {"a byte-order mark before a comment or a key", "\xEF\xBB\xBFSTRING_A = x\n", {{L"STRING_A", L"x"}}},
    {"sections and lines without = are dropped", "[Strings]\nnonsense\nSTRING_A = x", {{L"[Strings]", L"[Strings]"}, {L"STRING_A", L"x"}}},
    {"invalid UTF-8 becomes replacement characters", "STRING_A = a\xFF\xC3 b\nSTRING_\xC0 = y\nSTRING_B = z",
     {{L"STRING_A", L"a\uFFFD\uFFFD b"}, {L"STRING_B", L"z"}}},
    {"a zero byte ends a line", std::string("STRING_A = x\0STRING_B = y", 25), {{L"STRING_A", L"x"}, {L"STRING_B", L"y"}}},
    {"no entries at all", "\n\n\r\n", {{L"STRING_A", L"STRING_A"}}},
};

TEST(LanguageTable, LinesBecomeEntriesByTheFileFormat) {
  ui::LanguageTable table;
  for (const FormatCase& c : kFormatCases) {
    LoadBytes(table, c.file);
    ExpectTexts(table, c.expected, c.what);
  }
}

TEST(LanguageTable, FileAndMemoryLoadTheSame) {
  testing_support::TempDir dir;
  const std::wstring path = dir.Join(L"en.ini");
  ui::LanguageTable table;
  for (const FormatCase& c : kFormatCases) {
    WriteFile(path, c.file);
    EXPECT_TRUE(table.LoadFile(path)) << c.what;
    ExpectTexts(table, c.expected, c.what);
  }
}

TEST(LanguageTable, MissingKeysShowTheKeyAndAnEmptyKeyNothing) {
  ui::LanguageTable table;
  testing_support::TempDir dir;
  LoadBytes(table, "STRING_A = x");
  EXPECT_FALSE(table.LoadFile(dir.Join(L"missing.ini")));
  EXPECT_EQ(table.GetString(L"STRING_A"), L"STRING_A");  // the failed load emptied the table
  EXPECT_EQ(table.GetString(L""), L"");
  EXPECT_EQ(table.GetStringNarrow(""), "");
  EXPECT_EQ(table.GetStringNarrow("STRING_\xE6\x97\xA5"), "STRING_\xE6\x97\xA5");
}

TEST(LanguageTable, LongLinesFromDiskAreReadAsSeveralLines) {
  testing_support::TempDir dir;
  const std::wstring path = dir.Join(L"long.ini");
  const std::string prefix = "STRING_A = ";
  // 4095 bytes are one read: the first piece is an entry, the rest of the line becomes a line
  // of its own, which here is an entry too.
  const std::string first(4095 - prefix.size(), 'x');
  WriteFile(path, prefix + first + "STRING_B = y\n" + std::string(4094, 'z') + "\nSTRING_C = w");
  ui::LanguageTable table;
  ASSERT_TRUE(table.LoadFile(path));
  EXPECT_EQ(table.GetString(L"STRING_A"), std::wstring(first.begin(), first.end()));
  EXPECT_EQ(table.GetString(L"STRING_B"), L"y");
  EXPECT_EQ(table.GetString(L"STRING_C"), L"w");

  // From memory a line has no limit: a megabyte-long text is read whole, and cut to what a text
  // may be.
  const std::string big(1 << 20, 'q');
  LoadBytes(table, "STRING_BIG = " + big + "\nSTRING_D = d");
  EXPECT_EQ(table.GetString(L"STRING_BIG"), std::wstring(ui::kMaxTextLength, L'q'));
  EXPECT_EQ(table.GetString(L"STRING_D"), L"d");
}

// However many lines a text's escapes or an override make, it shows at most as many as a text may
// have, in both lookups.
TEST(LanguageTable, TextsShowNoMoreLinesThanATextMayHave) {
  std::string escaped;
  std::wstring shown;
  for (int i = 0; i < 50000; ++i) escaped += "x\\r\\n";
  for (size_t i = 1; i < ui::kMaxTextLines; ++i) shown += L"x\r\n";
  shown += L"x";
  ui::LanguageTable table;
  LoadBytes(table, "STRING_A = " + escaped + "\nSTRING_B = b");
  EXPECT_EQ(table.GetString(L"STRING_A"), shown);
  EXPECT_EQ(table.GetStringNarrow("STRING_A"), std::string(shown.begin(), shown.end()));
  table.SetOverride(L"STRING_B", std::wstring(50000, L'\n'));
  EXPECT_EQ(table.GetString(L"STRING_B"), std::wstring(ui::kMaxTextLines - 1, L'\n'));
}

TEST(LanguageTable, NarrowLookupsConvertKeyAndText) {
  ui::LanguageTable table;
  LoadBytes(table, "STRING_\xE6\x97\xA5 = \xE6\x9C\xAC\\n\\r!");
  EXPECT_EQ(table.GetStringNarrow("STRING_\xE6\x97\xA5"), "\xE6\x9C\xAC\n\r!");
  EXPECT_EQ(table.GetString(L"STRING_\u65E5"), L"\u672C\n\r!");
}

TEST(LanguageTable, OverridesReplaceTextsOfKnownKeysUntilTheNextLoad) {
  ui::LanguageTable table;
  LoadBytes(table, "STRING_A = file\nSTRING_B = b");
  table.SetOverride(L"STRING_A", L"over\\nride");
  table.SetOverride(L"STRING_NEW", L"new");
  EXPECT_EQ(table.GetString(L"STRING_A"), L"over\nride");
  EXPECT_EQ(table.GetStringNarrow("STRING_A"), "over\nride");
  EXPECT_EQ(table.GetString(L"STRING_B"), L"b");
  EXPECT_EQ(table.GetString(L"STRING_NEW"), L"STRING_NEW");
  LoadBytes(table, "STRING_A = again");
  EXPECT_EQ(table.GetString(L"STRING_A"), L"again");
  table.Clear();
  EXPECT_EQ(table.GetString(L"STRING_A"), L"STRING_A");
}

// A skin's file made for an earlier program: its own texts, and the program's for the keys it
// lacks, overridable like its own.
TEST(LanguageTable, TheProgramsOwnFileGivesTheTextsAFileLacks) {
  ui::LanguageTable table;
  const std::string own = "STRING_A = own a\nSTRING_NEW = own\\nnew\nSTRING_C = own c\n";
  LoadBytes(table, "STRING_A = skin a\nSTRING_B = skin b\n;STRING_C = gone\n", &own);
  ExpectTexts(table,
              {{L"STRING_A", L"skin a"}, {L"STRING_B", L"skin b"}, {L"STRING_NEW", L"own\nnew"},
               {L"STRING_C", L"own c"}, {L"STRING_D", L"STRING_D"}},
              "merged");
  table.SetOverride(L"STRING_NEW", L"override");
  EXPECT_EQ(table.GetString(L"STRING_NEW"), L"override");
  LoadBytes(table, "STRING_A = skin a\n");
  EXPECT_EQ(table.GetString(L"STRING_NEW"), L"STRING_NEW");
}

TEST(LanguageTable, NullBlockLoadsAnEmptyTable) {
  ui::LanguageTable table;
  LoadBytes(table, "STRING_A = x");
  EXPECT_TRUE(table.LoadMemory(nullptr));
  EXPECT_EQ(table.GetString(L"STRING_A"), L"STRING_A");
}

TEST(LanguageTable, LookupsOnAnotherThreadSeeWholeTextsDuringReloads) {
  // The worker thread looks texts up while the UI thread switches the language: it sees the
  // old text or the new one, never a half-built or an empty table.
  ui::LanguageTable table;
  LoadBytes(table, "STRING_A = English");
  std::atomic<bool> done{false};
  std::atomic<int> bad{0};
  std::thread reader([&] {
    while (!done.load()) {
      const std::wstring text = table.GetString(L"STRING_A");
      if (text != L"English" && text != L"Deutsch") ++bad;
    }
  });
  for (int i = 0; i < 300; ++i) LoadBytes(table, i % 2 ? "STRING_A = English" : "STRING_A = Deutsch");
  done = true;
  reader.join();
  EXPECT_EQ(bad.load(), 0);
}

TEST(LanguageTable, OneProcessWideInstance) {
  EXPECT_EQ(&ui::LanguageTable::Instance(), &ui::LanguageTable::Instance());
}

// What a skin archive's language file must be to stand in for the built-in one.
TEST(LanguageTable, UsableLanguageFiles) {
  const struct {
    const char* what;
    std::string bytes;
    bool usable;
  } cases[] = {
      {"entries", "STRING_A = a\nSTRING_B = b\n", true},
      {"a byte-order mark and CR LF", "\xEF\xBB\xBFSTRING_A = a\r\n", true},
      {"no line break after the last line", "STRING_A = a\r\nSTRING_B = b", true},
      {"one entry among other lines", "; comment\nnot an entry\nSTRING_A = a\n", true},
      {"empty", "", false},
      {"no entry", "; only a comment\njust text\n", false},
      {"cut inside a character", "STRING_A = \xE3\x81", false},
      {"UTF-16", std::string("\xFF\xFES\0T\0=\0a\0", 10), false},
      {"random bytes", "\x8F\x13\xC0\xAF=\xFE", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ui::IsUsableLanguageFile(c.bytes), c.usable);
  }
}

}  // namespace

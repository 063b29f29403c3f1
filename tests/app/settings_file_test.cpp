// Reading one settings file: texts in the system's code page, texts that are not UTF-8, settings
// named twice, records over the read limit, cut inside a member or spoilt in one.
#include "app/records/settings_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/context_fixture.h"

namespace {

constexpr UINT kWestern = 1252;
constexpr UINT kJapanese = 932;

// The text's UTF-16 code units as bytes, in either order.
std::string Utf16(const std::wstring& text, bool big_endian) {
  std::string bytes;
  for (wchar_t c : text) {
    const char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
    bytes += big_endian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

class SettingsFileTest : public WorkingFolderTest {
 protected:
  SettingsFileRead Read(const std::string& bytes, UINT code_page = kWestern) {
    WriteFile(L"save\\EnvConfig.json", bytes);
    return ReadSettingsFile(PathOf(L"save\\EnvConfig.json"), code_page);
  }
};

// How the game folder of a record reads, with the file's bytes as an editor saved them. A folder
// read in the system's code page is a guess: Shift-JIS made of bytes that are all Windows-1252
// characters reads as Windows-1252 too.
TEST_F(SettingsFileTest, AFolderIsReadWholeOrNotAtAll) {
  enum Result { kTaken, kGuessed, kRefused };
  const struct {
    const char* what;
    std::string bytes;
    UINT code_page;
    Result result;
    const wchar_t* folder;  // when taken
    bool good;
  } cases[] = {
      {"UTF-8", "{\"gamePath\": \"C:\\\\Games\\\\Caf\xC3\xA9\"}", kWestern, kTaken, L"C:\\Games\\Caf\u00E9", true},
      {"a \\u escape", "{\"gamePath\": \"C:\\\\Games\\\\Caf\\u00e9\"}", kWestern, kTaken, L"C:\\Games\\Caf\u00E9",
       true},
      {"Windows-1252 on a Western system", "{\"gamePath\": \"C:\\\\Games\\\\Caf\xE9\"}", kWestern, kGuessed,
       L"C:\\Games\\Caf\u00E9", true},
      {"Windows-1252 beside a \\u escape", "{\"gamePath\": \"C:\\\\Caf\xE9\\\\\\u00e9t\xE9\"}", kWestern, kGuessed,
       L"C:\\Caf\u00E9\\\u00E9t\u00E9", true},
      {"Windows-1252 on a Japanese system", "{\"gamePath\": \"C:\\\\Games\\\\Caf\xE9\"}", kJapanese, kRefused,
       nullptr, false},
      {"Shift-JIS on a Japanese system", "{\"gamePath\": \"C:\\\\\x83\x51\x81\x5B\x83\x80\"}", kJapanese, kGuessed,
       L"C:\\\u30B2\u30FC\u30E0", true},
      {"Shift-JIS with a byte that is no Windows-1252 character", "{\"gamePath\": \"C:\\\\\x83\x51\x81\x5B\x83\x80\"}",
       kWestern, kRefused, nullptr, false},
      {"Shift-JIS of Windows-1252 characters only", "{\"gamePath\": \"C:\\\\Games\\\\\x83\x51\x83\x80\"}", kWestern,
       kGuessed, L"C:\\Games\\\u0192Q\u0192\u20AC", true},
      {"Shift-JIS kanji of Windows-1252 characters only", "{\"gamePath\": \"C:\\\\Games\\\\\x93\xFA\x96\x7B\"}",
       kWestern, kGuessed, L"C:\\Games\\\u201C\u00FA\u2013{", true},
      // A member saved in the code page beside a UTF-8 folder: no editor writes that.
      {"UTF-8 beside a Windows-1252 member", "{\"gamePath\": \"D:\\\\Games\\\\Caf\xC3\xA9\", \"note\": \"\xE9t\xE9\"}",
       kWestern, kTaken, L"D:\\Games\\Caf\u00E9", false},
      {"Windows-1252 beside a UTF-8 member", "{\"gamePath\": \"D:\\\\Games\\\\Caf\xE9\", \"note\": \"\xC3\xA9t\xC3\xA9\"}",
       kWestern, kRefused, nullptr, false},
      {"UTF-16 as Notepad saves it", Utf16(L"\uFEFF{\"gamePath\": \"C:\\\\\u30B2\u30FC\u30E0\"}", false), kWestern,
       kTaken, L"C:\\\u30B2\u30FC\u30E0", true},
      {"UTF-16, big endian", Utf16(L"\uFEFF{\"gamePath\": \"C:\\\\Caf\u00E9\"}", true), kWestern, kTaken,
       L"C:\\Caf\u00E9", true},
      {"half a surrogate pair", "{\"gamePath\": \"C:\\\\\\udc00\"}", kWestern, kRefused, nullptr, false},
      {"a zero character", "{\"gamePath\": \"C:\\\\Ga\\u0000mes\"}", kWestern, kRefused, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SettingsFileRead read = Read(c.bytes, c.code_page);
    EXPECT_EQ(read.Good(), c.good);
    EXPECT_EQ(read.taken.test(kGamePathMember), c.result != kRefused);
    EXPECT_EQ(read.refused.test(kGamePathMember), c.result == kRefused);
    EXPECT_EQ(read.guessed.test(kGamePathMember), c.result == kGuessed);
    if (c.folder) {
      EXPECT_EQ(read.values.gamePath, c.folder);
    }
  }
}

// A record that names a setting twice is damaged, and of two different values neither is sure:
// the later is given, marked as doubtful.
TEST_F(SettingsFileTest, ASettingNamedTwiceIsDamage) {
  const struct {
    const char* what;
    std::string bytes;
    bool doubtful;
  } cases[] = {
      {"two folders", R"({"gamePath": "E:\\First", "languageType": 6, "gamePath": "E:\\Second"})", true},
      {"two folders, cut short", "{\"gamePath\": \"E:\\\\First\", \"gamePath\": \"E:\\\\Second\", \"languageType\": 6",
       true},
      {"the same folder twice", R"({"gamePath": "E:\\Second", "languageType": 6, "gamePath": "E:\\Second"})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SettingsFileRead read = Read(c.bytes);
    EXPECT_EQ(read.file, ConfigRead::kInvalid);
    EXPECT_FALSE(read.Good());
    EXPECT_EQ(read.doubtful.test(kGamePathMember), c.doubtful);
    EXPECT_EQ(read.taken.test(kGamePathMember), !c.doubtful);
    EXPECT_EQ(read.values.gamePath, L"E:\\Second");
  }
  // A member the launcher does not know may stand twice.
  EXPECT_TRUE(Read(R"({"gamePath": "E:\\Game", "skin": 1, "skin": 2})").Good());
}

// Over the read limit or cut short, the members before the one at the cut are kept, and the one
// at the cut is not trusted, whatever it reads as. A member that does not read costs only itself,
// and bytes after the object are damage that costs nothing.
TEST_F(SettingsFileTest, ADamagedRecordGivesEveryMemberThatReads) {
  const std::string head = "{\"gamePath\": \"E:\\\\Game\", \"predlcSpeed\": 4096, \"languageType\": 6";
  const struct {
    const char* what;
    std::string bytes;
    bool predlcSpeed, languageType;  // taken
  } cases[] = {
      {"2 MB of padding after the members", head + ", \"pad\": \"" + std::string(2 << 20, 'x') + "\"}", true, true},
      {"cut inside the last number", head, true, false},
      {"a number cut to its first digits", "{\"gamePath\": \"E:\\\\Game\", \"predlcSpeed\": 40", false, false},
      {"a cut after a whole member", head + ",", true, true},
      {"a speed edited by hand to 10MB",
       "{\"predlcSpeed\": 10MB, \"gamePath\": \"E:\\\\Game\", \"languageType\": 6}", false, true},
      {"a member that is no JSON first", "{languageType: ?, \"gamePath\": \"E:\\\\Game\", \"predlcSpeed\": 4096}", true,
       false},
      {"a member the launcher does not know that is no JSON",
       "{\"gamePath\": \"E:\\\\Game\", \"note\": 10MB, \"predlcSpeed\": 4096, \"languageType\": 6}", true, true},
      {"zero bytes after the object", head + "}" + std::string(4096, '\0'), true, true},
      {"a second object after the first", head + "}{\"languageType\": 1}", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SettingsFileRead read = Read(c.bytes);
    EXPECT_EQ(read.file, ConfigRead::kInvalid);
    EXPECT_FALSE(read.Good());
    EXPECT_TRUE(read.taken.test(kGamePathMember));
    EXPECT_EQ(read.values.gamePath, L"E:\\Game");
    EXPECT_EQ(read.taken.test(kPredlcSpeedMember), c.predlcSpeed);
    EXPECT_EQ(read.taken.test(kLanguageTypeMember), c.languageType);
    if (c.languageType) {
      EXPECT_EQ(read.values.languageType, 6);
    }
  }
}

// What editors and earlier launchers write is good: a byte-order mark, CRLF, no final line break,
// comments, a trailing comma, blanks after the object.
TEST_F(SettingsFileTest, WhatEditorsWriteIsGood) {
  for (const char* text : {"\xEF\xBB\xBF{\r\n\t\"gamePath\" : \"E:\\\\Game\",\r\n\t\"languageType\" : 6\r\n}",
                           "{\"gamePath\": \"E:\\\\Game\", /* moved, 2024 */ \"languageType\": 6,}\n\n",
                           "// the game\n{\"gamePath\": \"E:\\\\Game\", \"languageType\": 6} // done\r\n"}) {
    SCOPED_TRACE(text);
    const SettingsFileRead read = Read(text);
    EXPECT_TRUE(read.Good());
    EXPECT_EQ(read.values.gamePath, L"E:\\Game");
    EXPECT_EQ(read.values.languageType, 6);
  }
}

TEST_F(SettingsFileTest, AFolderInTheFilesPlaceCannotBeRead) {
  ASSERT_TRUE(CreateDirectoryW(PathOf(L"save\\EnvConfig.json").c_str(), nullptr));
  const SettingsFileRead read = ReadSettingsFile(PathOf(L"save\\EnvConfig.json"), kWestern);
  EXPECT_EQ(read.file, ConfigRead::kUnreadable);
  EXPECT_FALSE(read.taken.any());
}

}  // namespace

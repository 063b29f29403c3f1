// Reading one settings file: texts in the system's code page, texts that are not UTF-8, settings
// named twice, records over the read limit and cut inside a member.
#include "app/records/settings_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/context_fixture.h"

namespace {

constexpr UINT kWestern = 1252;
constexpr UINT kJapanese = 932;

// The first-run settings a file is read over: a copy's folder and language stand for "kept".
LauncherSettings Before() {
  LauncherSettings settings;
  settings.gamePath = L"D:\\Before";
  settings.languageType = 14;
  return settings;
}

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
  SettingsFileRead Read(const std::string& bytes, UINT code_page, bool doubtful_to_settings = false) {
    WriteFile(L"save\\EnvConfig.json", bytes);
    read_ = Before();
    return ReadSettingsFile(PathOf(L"save\\EnvConfig.json"), read_, doubtful_to_settings, code_page);
  }

  LauncherSettings read_;
};

// How the game folder of a record reads, with the file's bytes as an editor saved them.
TEST_F(SettingsFileTest, AFolderIsReadWholeOrNotAtAll) {
  const struct {
    const char* what;
    std::string bytes;
    UINT code_page;
    const wchar_t* folder;  // nullptr: not taken, the record damaged
  } cases[] = {
      {"UTF-8", "{\"gamePath\": \"C:\\\\Games\\\\Caf\xC3\xA9\"}", kWestern, L"C:\\Games\\Caf\u00E9"},
      {"a \\u escape", "{\"gamePath\": \"C:\\\\Games\\\\Caf\\u00e9\"}", kWestern, L"C:\\Games\\Caf\u00E9"},
      {"Windows-1252 on a Western system", "{\"gamePath\": \"C:\\\\Games\\\\Caf\xE9\"}", kWestern,
       L"C:\\Games\\Caf\u00E9"},
      {"Windows-1252 beside a \\u escape", "{\"gamePath\": \"C:\\\\Caf\xE9\\\\\\u00e9t\xE9\"}", kWestern,
       L"C:\\Caf\u00E9\\\u00E9t\u00E9"},
      {"Windows-1252 on a Japanese system", "{\"gamePath\": \"C:\\\\Games\\\\Caf\xE9\"}", kJapanese, nullptr},
      {"Shift-JIS on a Japanese system", "{\"gamePath\": \"C:\\\\\x83\x51\x81\x5B\x83\x80\"}", kJapanese,
       L"C:\\\u30B2\u30FC\u30E0"},
      {"Shift-JIS on a Western system", "{\"gamePath\": \"C:\\\\\x83\x51\x81\x5B\x83\x80\"}", kWestern, nullptr},
      {"UTF-16 as Notepad saves it", Utf16(L"\uFEFF{\"gamePath\": \"C:\\\\\u30B2\u30FC\u30E0\"}", false), kWestern,
       L"C:\\\u30B2\u30FC\u30E0"},
      {"UTF-16, big endian", Utf16(L"\uFEFF{\"gamePath\": \"C:\\\\Caf\u00E9\"}", true), kWestern, L"C:\\Caf\u00E9"},
      {"half a surrogate pair", "{\"gamePath\": \"C:\\\\\\udc00\"}", kWestern, nullptr},
      {"a zero character", "{\"gamePath\": \"C:\\\\Ga\\u0000mes\"}", kWestern, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SettingsFileRead read = Read(c.bytes, c.code_page);
    EXPECT_EQ(read.Good(), c.folder != nullptr);
    EXPECT_EQ(read_.gamePath, c.folder ? c.folder : L"D:\\Before");
  }
}

// A record that names a setting twice is damaged. Of two different values neither is sure: a good
// copy's stays; without one the later is taken, as every reader of such a file takes it.
TEST_F(SettingsFileTest, ASettingNamedTwiceIsDamage) {
  const std::string twice = R"({"gamePath": "E:\\First", "languageType": 6, "gamePath": "E:\\Second"})";
  SettingsFileRead read = Read(twice, kWestern, true);
  EXPECT_FALSE(read.Good());
  EXPECT_EQ(read_.gamePath, L"D:\\Before");
  EXPECT_EQ(read_.languageType, 6);

  read = Read(twice, kWestern, false);
  EXPECT_FALSE(read.Good());
  EXPECT_EQ(read_.gamePath, L"E:\\Second");

  read = Read(R"({"gamePath": "E:\\Same", "gamePath": "E:\\Same"})", kWestern, true);
  EXPECT_FALSE(read.Good());
  EXPECT_EQ(read_.gamePath, L"E:\\Same");

  // A member the launcher does not know may stand twice.
  read = Read(R"({"gamePath": "E:\\Game", "skin": 1, "skin": 2})", kWestern, true);
  EXPECT_TRUE(read.Good());
}

// Over the read limit, or cut short: the members before the one at the cut are kept, and the one
// at the cut is not trusted, whatever it reads as.
TEST_F(SettingsFileTest, ARecordCutOrTooLargeKeepsTheMembersBeforeItsCut) {
  const std::string head = "{\"gamePath\": \"E:\\\\Game\", \"predlcSpeed\": 4096, \"languageType\": 6";
  const struct {
    const char* what;
    std::string bytes;
    int32_t predlcSpeed;
    int32_t languageType;
  } cases[] = {
      {"2 MB of padding after the members", head + ", \"pad\": \"" + std::string(2 << 20, 'x') + "\"}", 4096, 6},
      {"cut inside the last number", head, 4096, 14},
      {"a number cut to its first digits", "{\"gamePath\": \"E:\\\\Game\", \"predlcSpeed\": 40", 2048, 14},
      {"a cut after a whole member", head + ",", 4096, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(L"save\\EnvConfig.json", c.bytes);
    LauncherSettings settings = Before();
    settings.predlcSpeed = 2048;
    const SettingsFileRead read = ReadSettingsFile(PathOf(L"save\\EnvConfig.json"), settings, false, kWestern);
    EXPECT_EQ(read.file, ConfigRead::kInvalid);
    EXPECT_EQ(settings.gamePath, L"E:\\Game");
    EXPECT_EQ(settings.predlcSpeed, c.predlcSpeed);
    EXPECT_EQ(settings.languageType, c.languageType);
  }
}

TEST_F(SettingsFileTest, AFolderInTheFilesPlaceCannotBeRead) {
  ASSERT_TRUE(CreateDirectoryW(PathOf(L"save\\EnvConfig.json").c_str(), nullptr));
  LauncherSettings settings = Before();
  EXPECT_EQ(ReadSettingsFile(PathOf(L"save\\EnvConfig.json"), settings, false, kWestern).file,
            ConfigRead::kUnreadable);
  EXPECT_EQ(settings.gamePath, L"D:\\Before");
}

}  // namespace

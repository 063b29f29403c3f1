// EnvConfig.json and Log.json: exact members, kinds and bytes.
#include "app/records/launcher_settings.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "app/records/download_record.h"
#include "app/json/json_util.h"

namespace {

// A text that does not parse is reported as a failure, but the test goes on with whatever root
// holds.
Json::Value Parse(const std::string& text) {
  Json::Value root;
  std::string error;
  EXPECT_TRUE(ParseJsonText(text, root, error)) << text;
  return root;
}

TEST(EnvConfigTest, FirstRunOnGermanLocaleWritesExactBytes) {
  LauncherSettings settings;
  settings.languageType = LanguageTypeForLocale(1031);
  settings.gamePath = L"C:\\Launcher\\Vornak Game";
  // Pins the whole format: members in alphabetical order, tab indents, a space on both sides of
  // the colon, doubled backslashes and no line break at the end. Renaming a member or changing a
  // default shows up here.
  EXPECT_EQ(WriteEnvConfig(settings),
            "{\n"
            "\t\"autoUpdate\" : true,\n"
            "\t\"automaticStart\" : false,\n"
            "\t\"closeToHide\" : false,\n"
            "\t\"downloadLimit\" : false,\n"
            "\t\"downloadSpeed\" : 4096,\n"
            "\t\"gamePath\" : \"C:\\\\Launcher\\\\Vornak Game\",\n"
            "\t\"languageType\" : 15,\n"
            "\t\"predlcLimit\" : false,\n"
            "\t\"predlcSpeed\" : 4096\n"
            "}");
}

TEST(EnvConfigTest, NonAsciiGameFolderRoundTrips) {
  LauncherSettings settings;
  settings.gamePath = L"D:\\\u30b2\u30fc\u30e0";
  std::string text = WriteEnvConfig(settings);
  EXPECT_NE(text.find("\\u30b2\\u30fc\\u30e0"), std::string::npos) << text;
  LauncherSettings read;
  ReadEnvConfig(Parse(text), read);
  EXPECT_EQ(read.gamePath, settings.gamePath);
}

// Whole reals count as integers; a record of an older launcher, or one edited by hand, may lack
// any member (the game folder and the language too) and hold members of its own.
TEST(EnvConfigTest, TakesARecordWhoseMembersHaveTheirKinds) {
  struct Case {
    const char* json;
    int32_t languageType, downloadSpeed;
    bool closeToHide, autoUpdate;
    const wchar_t* gamePath;
  };
  // Traces: 2048.0 is whole and gives 2048; both ends of the 32-bit range are taken as they are.
  // An empty gamePath is a value and replaces the folder, while a missing one leaves C:\Before,
  // just as a missing language leaves 7.
  const Case cases[] = {
      {R"({"languageType": 0, "gamePath": "", "downloadSpeed": 2048.0})", 0, 2048, false, true, L""},
      {R"({"languageType": 0, "gamePath": "", "closeToHide": true, "autoUpdate": false})", 0, 4096, true, false, L""},
      {R"({"languageType": 25, "gamePath": "", "unknown": [1]})", 25, 4096, false, true, L""},
      {R"({"languageType": -2147483648, "gamePath": "", "downloadSpeed": 2147483647})", INT32_MIN, INT32_MAX,
       false, true, L""},
      {R"({"gamePath": "E:\\Game"})", 7, 4096, false, true, L"E:\\Game"},
      {R"({"languageType": 6})", 6, 4096, false, true, L"C:\\Before"},
      {R"({"closeToHide": true, "foo": "bar"})", 7, 4096, true, true, L"C:\\Before"},
  };
  for (const Case& c : cases) {
    LauncherSettings settings;
    // Starting values that stand out, so that a member left alone can be told from one that was
    // read.
    settings.languageType = 7;
    settings.gamePath = L"C:\\Before";
    EXPECT_TRUE(ReadEnvConfig(Parse(c.json), settings).Good()) << c.json;
    EXPECT_EQ(settings.languageType, c.languageType) << c.json;
    EXPECT_EQ(settings.downloadSpeed, c.downloadSpeed) << c.json;
    EXPECT_EQ(settings.closeToHide, c.closeToHide) << c.json;
    EXPECT_EQ(settings.autoUpdate, c.autoUpdate) << c.json;
    EXPECT_EQ(settings.gamePath, c.gamePath) << c.json;
  }
}

// A known member of another kind, or no known member at all, makes the record damaged; what it
// holds of the right kind is still taken (the game folder above all), the rest left as it was.
TEST(EnvConfigTest, ADamagedRecordStillGivesItsMembersOfTheirKinds) {
  struct Case {
    const char* json;
    const wchar_t* gamePath;
    int32_t downloadSpeed;
    // Whether closeToHide was taken from the record at all, not what its value was.
    bool closeChoice;
  };
  // "2048" is a text, 2048.5 is not whole and 3000000000 is above 2147483647, so all three leave
  // the speed at 4096. In the fourth case autoUpdate is a number, not a bool, yet the speed of
  // 1024 beside it is still taken.
  const Case cases[] = {
      {R"({"languageType": 6, "gamePath": "E:\\Game", "downloadSpeed": "2048"})", L"E:\\Game", 4096, false},
      {R"({"languageType": 6, "gamePath": "E:\\Game", "downloadSpeed": 2048.5})", L"E:\\Game", 4096, false},
      {R"({"languageType": 6, "gamePath": "E:\\Game", "downloadSpeed": 3000000000})", L"E:\\Game", 4096, false},
      {R"({"gamePath": "E:\\Game", "downloadSpeed": 1024, "autoUpdate": 1})", L"E:\\Game", 1024, false},
      {R"({"gamePath": "E:\\Game", "closeToHide": "no"})", L"E:\\Game", 4096, false},
      {R"({"gamePath": "E:\\Game", "closeToHide": true, "languageType": null})", L"E:\\Game", 4096, true},
      {R"({"languageType": 6, "gamePath": 7})", L"C:\\Before", 4096, false},
      {R"({"foo": "bar"})", L"C:\\Before", 4096, false},
      {R"({})", L"C:\\Before", 4096, false},
      {R"([6, "E:\\Game"])", L"C:\\Before", 4096, false},
      {R"("E:\\Game")", L"C:\\Before", 4096, false},
  };
  for (const Case& c : cases) {
    LauncherSettings settings;
    settings.gamePath = L"C:\\Before";
    const EnvConfigRead read = ReadEnvConfig(Parse(c.json), settings);
    // Good judges the record as a whole, while Took answers for one member; a damaged record can
    // still have given some of its members.
    EXPECT_FALSE(read.Good()) << c.json;
    EXPECT_EQ(settings.gamePath, c.gamePath) << c.json;
    EXPECT_EQ(settings.downloadSpeed, c.downloadSpeed) << c.json;
    EXPECT_EQ(read.Took(kCloseToHideMember), c.closeChoice) << c.json;
    // No case holds a usable autoUpdate, so the default of true has to survive, also where the
    // record says 1.
    EXPECT_TRUE(settings.autoUpdate) << c.json;
  }
}

TEST(EnvConfigTest, LanguageCodeOutsideTheTableIsEnglish) {
  EXPECT_EQ(LanguageCodeOfIndex(12), "pt_BR");
  EXPECT_EQ(LanguageCodeOfIndex(25), "en");
  EXPECT_EQ(LanguageCodeOfIndex(-1), "en");
}

TEST(EnvConfigTest, FirstRunLanguageFollowsTheLocaleTable) {
  // Some locales carry extra high bits: 66567 is 65536 + 1031 and gives 15, as plain 1031 does
  // above. The low ten bits alone do not decide: 1025 and 15361 share them, yet give 0 and 13. A
  // locale without an entry, such as 0, gives 0.
  const std::pair<uint32_t, int32_t> cases[] = {
      {2052, 1},  {133124, 1}, {1041, 2},  {1042, 3},  {197636, 4}, {1066, 5},  {1036, 6},
      {1057, 7},  {2064, 8},   {20490, 9}, {1055, 10}, {1054, 11},  {2070, 12}, {15361, 13},
      {1049, 14}, {66567, 15}, {1045, 16}, {2110, 17}, {1025, 0},   {1033, 0},  {0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageTypeForLocale(c.first), c.second) << c.first;
}

TEST(DownloadRecordTest, FirstRunWritesExactBytes) {
  EXPECT_EQ(WriteDownloadRecord(DownloadRecord()),
            "{\n"
            "\t\"downloadSize\" : 0,\n"
            "\t\"downloadSpeed\" : 0,\n"
            "\t\"downloadTime\" : 0,\n"
            "\t\"downloadVersion\" : \"\",\n"
            "\t\"firstInstall\" : true\n"
            "}");
}

TEST(DownloadRecordTest, TakesOnlyNonNegativeWholeNumbers) {
  DownloadRecord record;
  // The 0 is not a bool, -5 is negative and 3 is not a text, so those members keep their defaults.
  // 8000000000 does not fit in 32 bits but is taken, and 12.0 counts as the whole number 12.
  ReadDownloadRecord(Parse(R"({"firstInstall": 0, "downloadSize": -5, "downloadSpeed": 8000000000,
                               "downloadTime": 12.0, "downloadVersion": 3})"),
                     record);
  EXPECT_TRUE(record.firstInstall);
  EXPECT_EQ(record.downloadSize, 0);
  EXPECT_EQ(record.downloadSpeed, 8000000000LL);
  EXPECT_EQ(record.downloadTime, 12);
  EXPECT_EQ(record.downloadVersion, "");

  // Reads into the same record again: 1.5 is refused, so the 12 from the first read stays.
  ReadDownloadRecord(Parse(R"({"firstInstall": false, "downloadVersion": "1_2_3", "downloadTime": 1.5})"),
                     record);
  EXPECT_FALSE(record.firstInstall);
  EXPECT_EQ(record.downloadVersion, "1_2_3");
  EXPECT_EQ(record.downloadTime, 12);
}

TEST(DownloadRecordTest, RoundTripsSizesAbove4GiB) {
  DownloadRecord record;
  record.firstInstall = false;
  // 5368709120 bytes; a 32-bit value on the way out or back would leave 1073741824.
  record.downloadSize = 5LL << 30;
  record.downloadSpeed = 1234567;
  record.downloadTime = 3600;
  record.downloadVersion = "10077_5_2";
  DownloadRecord read;
  ReadDownloadRecord(Parse(WriteDownloadRecord(record)), read);
  EXPECT_EQ(read.firstInstall, record.firstInstall);
  EXPECT_EQ(read.downloadSize, record.downloadSize);
  EXPECT_EQ(read.downloadSpeed, record.downloadSpeed);
  EXPECT_EQ(read.downloadTime, record.downloadTime);
  EXPECT_EQ(read.downloadVersion, record.downloadVersion);
}

}  // namespace

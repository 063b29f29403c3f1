// setting.json and extra_config.txt as the start-up load reads them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/context/launcher_context.h"
#include "support/context_fixture.h"

namespace {

using GateConfigTest = WorkingFolderTest;
using Strings = std::vector<std::string>;

// Covers the lenient forms: comments, a comma after the last member and an unknown key are
// accepted. The number 123 becomes the text "123", the number 1 becomes true, a single text
// becomes a list of one, and 2.9 is cut to 2 rather than rounded.
TEST_F(GateConfigTest, ReadsEveryKeyInItsForm) {
  WriteFile(L"save\\setting.json", R"({
    // the publisher's test deployment
    "GateKey": 123,
    "GateURLs": ["https://a/", "https://b/"],
    "QaGate": 1,
    "DlcURLs": "https://dlc/",
    "ActivityURL": "https://activity/",
    "RefreshInterval": 2.9,
    "UpdateInterval": 100,
    "TrackURL": "https://track/",
    "AttributionURL": "http://127.0.0.1:8080/v1/adjust",
    "IpEchoURL": "http://127.0.0.1:8080/ip",
    "DisableAutoEnterGame": true,
    "Unknown": {"x": 1},
  })");
  LauncherContext context;
  context.LoadGateSettings();
  EXPECT_EQ(context.gateKey, "123");
  EXPECT_EQ(context.gateUrls, (Strings{"https://a/", "https://b/"}));
  EXPECT_TRUE(context.qaGate);
  EXPECT_EQ(context.dlcUrls, (Strings{"https://dlc/"}));
  EXPECT_EQ(context.activityUrl, "https://activity/");
  EXPECT_EQ(context.refreshInterval, 2);
  EXPECT_EQ(context.updateInterval, 100);
  EXPECT_EQ(context.trackUrl, "https://track/");
  EXPECT_EQ(context.attributionUrl, "http://127.0.0.1:8080/v1/adjust");
  EXPECT_EQ(context.ipEchoUrl, "http://127.0.0.1:8080/ip");
  EXPECT_TRUE(context.disableAutoEnterGame);
}

// A bad value costs its own setting, not the rest of the file. Within a list only the bad element
// is lost: the object is dropped, the empty text stays and the number 5 becomes "5". A number in
// quotes is not taken as a number, and 1e12, too large for a 32-bit integer, leaves 0 instead of a
// cut-off value.
TEST_F(GateConfigTest, ValuesThatCannotBeConvertedLeaveTheirDefaults) {
  WriteFile(L"save\\setting.json", R"({"GateKey": {"a": 1}, "GateURLs": [], "QaGate": 0.0,
    "DlcURLs": ["x", {"y": 1}, "", 5], "RefreshInterval": "10", "UpdateInterval": 1e12,
    "DisableAutoEnterGame": "yes", "TrackURL": null, "ActivityURL": [1]})");
  LauncherContext context;
  context.LoadGateSettings();
  EXPECT_EQ(context.gateKey, "");
  EXPECT_TRUE(context.gateUrls.empty());
  EXPECT_FALSE(context.qaGate);
  EXPECT_EQ(context.dlcUrls, (Strings{"x", "", "5"}));
  EXPECT_EQ(context.refreshInterval, 0);
  EXPECT_EQ(context.updateInterval, 0);
  EXPECT_FALSE(context.disableAutoEnterGame);
  EXPECT_EQ(context.trackUrl, "");
  EXPECT_EQ(context.activityUrl, "");
}

// Mixes well-formed documents whose root is not an object with broken ones, among them an empty
// file and a byte-order mark followed by a lone brace.
TEST_F(GateConfigTest, DocumentsThatAreNotObjectsSetNothing) {
  for (const char* text : {"null", "[1,2]", "\"GateKey\"", "{\"GateKey\": ", "", "\xEF\xBB\xBF{"}) {
    WriteFile(L"save\\setting.json", text);
    // A new context for each text, so that a setting from one round cannot hide or cause a failure
    // in the next.
    LauncherContext context;
    context.LoadGateSettings();
    EXPECT_EQ(context.gateKey, "") << text;
    EXPECT_TRUE(context.gateUrls.empty()) << text;
  }
}

// The return value tells whether the file could be read as a document, not whether it held a
// usable package type: a missing or broken file gives false, while the number 5 gives true and
// leaves the text empty.
TEST_F(GateConfigTest, ExtraConfigTakesOnlyAText) {
  LauncherContext context;
  EXPECT_FALSE(context.LoadExtraConfig());
  WriteFile(L"save\\extra_config.txt", R"({"install_package_type": 5})");
  EXPECT_TRUE(context.LoadExtraConfig());
  EXPECT_EQ(context.installPackageType, "");
  WriteFile(L"save\\extra_config.txt", R"({"install_package_type": "steam",})");
  EXPECT_TRUE(context.LoadExtraConfig());
  EXPECT_EQ(context.installPackageType, "steam");
  WriteFile(L"save\\extra_config.txt", "{not json");
  EXPECT_FALSE(context.LoadExtraConfig());
}

// The text's UTF-16 code units as bytes, little endian, as Notepad saves "Unicode".
std::string Utf16(const std::wstring& text) {
  std::string bytes;
  // The low byte goes first: U+30B2 becomes B2 30 and the mark U+FEFF becomes FF FE. A wchar_t has
  // 16 bits on Windows, so each one is a single code unit.
  for (wchar_t c : text) bytes += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  return bytes;
}

// setting.json as a publisher's editor saved it: each text is taken whole or not at all. A text
// that is not UTF-8 (nor text of the system's code page) or that holds a zero character is a value
// of a wrong kind, which leaves its setting at the default, as an object in a text's place does.
TEST_F(GateConfigTest, ATextIsTakenWholeOrNotAtAll) {
  // Text that is not UTF-8 is read in the system's code page, so the expected results hold for
  // 1252 only. On a Japanese system, for instance, the Shift-JIS value would be readable.
  ASSERT_EQ(GetACP(), 1252u) << "the files below are written as a Western system's editor writes them";
  const std::string cafe = "Caf\xC3\xA9";  // UTF-8
  // 0x83 cannot begin a UTF-8 character and 0x81 is unassigned in Windows-1252, so the word is
  // valid in neither.
  const std::string sjis = "\x83\x51\x81\x5B\x83\x80";  // a word in katakana, in Shift-JIS
  // The expected texts are UTF-8 whatever the file's encoding: E9 in the ANSI file comes out as C3
  // A9. In a list the unreadable element is skipped and its neighbours stay, so three addresses
  // become two, while a single refused text leaves the list empty.
  const struct {
    const char* what;
    std::string bytes;
    std::string gateKey;
    Strings gateUrls;
    std::string activityUrl;
  } cases[] = {
      {"UTF-8",
       "{\"GateKey\": \"" + cafe + "\", \"GateURLs\": [\"https://a/\"], \"ActivityURL\": \"https://w/" + cafe + "\"}",
       cafe, {"https://a/"}, "https://w/" + cafe},
      {"Windows-1252, Notepad's ANSI",
       "{\"GateKey\": \"Caf\xE9\", \"GateURLs\": \"https://a/\", \"ActivityURL\": \"https://w/\xE9\"}", cafe,
       {"https://a/"}, "https://w/\xC3\xA9"},
      {"a Shift-JIS value on a Western system",
       "{\"GateKey\": \"" + sjis + "\", \"GateURLs\": [\"https://a/\", \"https://" + sjis + "/\", \"https://b/\"], "
       "\"ActivityURL\": \"https://w/\"}",
       "", {"https://a/", "https://b/"}, "https://w/"},
      {"a zero character",
       R"({"GateKey": "ke\u0000y", "GateURLs": "https://a/\u0000", "ActivityURL": "https://w/"})", "", {},
       "https://w/"},
      {"half a surrogate pair", R"({"GateKey": "\udc00", "ActivityURL": "https://w/"})", "", {}, "https://w/"},
      {"a byte-order mark, CRLF and no final line break",
       "\xEF\xBB\xBF{\r\n\t\"GateKey\": \"" + cafe +
           "\",\r\n\t\"GateURLs\": [\"https://a/\"],\r\n\t\"ActivityURL\": \"https://w/\"\r\n}",
       cafe, {"https://a/"}, "https://w/"},
      {"UTF-16, Notepad's Unicode",
       Utf16(L"\uFEFF{\"GateKey\": \"\u30B2\u30FC\u30E0\", \"GateURLs\": [\"https://a/\"]}\r\n"),
       "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0", {"https://a/"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(L"save\\setting.json", c.bytes);
    LauncherContext context;
    context.LoadGateSettings();
    EXPECT_EQ(context.gateKey, c.gateKey);
    EXPECT_EQ(context.gateUrls, c.gateUrls);
    EXPECT_EQ(context.activityUrl, c.activityUrl);
  }
}

// extra_config.txt names the package in every usage event: the same rule.
TEST_F(GateConfigTest, TheExtraConfigurationsTextIsTakenWholeOrNotAtAll) {
  ASSERT_EQ(GetACP(), 1252u) << "the files below are written as a Western system's editor writes them";
  // Pairs of file content and expected package type. The load succeeds even where the text is
  // refused, because the document itself is well formed.
  const std::pair<std::string, std::string> cases[] = {
      {"{\"install_package_type\": \"Caf\xC3\xA9\"}", "Caf\xC3\xA9"},
      {"{\"install_package_type\": \"Caf\xE9\"}\r\n", "Caf\xC3\xA9"},
      {"{\"install_package_type\": \"\x83\x51\x81\x5B\x83\x80\"}", ""},
      {R"({"install_package_type": "steam\u0000"})", ""},
  };
  for (const auto& c : cases) {
    WriteFile(L"save\\extra_config.txt", c.first);
    LauncherContext context;
    EXPECT_TRUE(context.LoadExtraConfig()) << c.first;
    EXPECT_EQ(context.installPackageType, c.second) << c.first;
  }
}

TEST_F(GateConfigTest, HugeAndDeeplyNestedFilesAreRefusedWithoutHarm) {
  // 200000 nested arrays would exhaust the stack of a parser that recursed without a limit, which
  // would end the whole test process.
  WriteFile(L"save\\setting.json", std::string(200000, '[') + std::string(200000, ']'));
  LauncherContext context;
  context.LoadGateSettings();
  EXPECT_TRUE(context.gateUrls.empty());
  // Well formed and flat, so its size of a little over 3 MiB is the only ground for refusing it.
  std::string huge = "{\"GateKey\": \"" + std::string(3 * 1024 * 1024, 'k') + "\"}";
  WriteFile(L"save\\setting.json", huge);
  context.LoadGateSettings();
  EXPECT_EQ(context.gateKey, "");
}

}  // namespace

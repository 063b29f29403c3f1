/*
 * Checks how version maps are read from JSON, compared, written back and used to decide on
 * updates. A map goes from text through ParseVersionMapJson into sorted entries of md5 and size,
 * and returns to text through VersionMapToJson in a flat or a list shape. The shapes differ in
 * where the version lives: flat keeps it as an entry named "version", list puts it beside the
 * files. Many tests start from maps or lists that already hold something, to show whether a call
 * replaces, extends or leaves its output.
 */
#include "app/versions/version_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/files/file_util.h"
#include "app/json/json_util.h"
#include "support/test_paths.h"

// Readable failure messages for map comparisons.
void PrintTo(const VersionMapEntry& entry, std::ostream* out) { *out << "{" << entry.md5 << ", " << entry.size << "}"; }

namespace {

using Paths = std::vector<std::string>;

// The default size of 0 equals what the parser gives an entry without a size, so expected maps can
// leave it out.
VersionMapEntry Entry(const std::string& md5, int64_t size = 0) {
  VersionMapEntry entry;
  entry.md5 = md5;
  entry.size = size;
  return entry;
}

// A failed parse is reported but does not end the test; the caller then goes on with whatever the
// map holds.
VersionMap Parse(const std::string& text) {
  VersionMap map;
  std::string error;
  EXPECT_TRUE(ParseVersionMapJson(text, map, error)) << error << "\n" << text;
  return map;
}

const char kMd5A[] = "0123456789abcdef0123456789abcdef";
const char kMd5B[] = "fedcba9876543210fedcba9876543210";

TEST(VersionMapReading, FlatShapeKeepsTheVersionAsPseudoEntryListShapeDoesNot) {
  // In the flat shape the version text sits in the md5 field of a pseudo entry, which therefore
  // stays in the map with size 0.
  VersionMap flat = Parse(R"({"version": {"md5": "1_0_0"},
                              "TOLV.exe": {"md5": "0123456789abcdef0123456789abcdef", "size": 10}})");
  EXPECT_EQ((VersionMap{{"TOLV.exe", Entry(kMd5A, 10)}, {"version", Entry("1_0_0")}}), flat);
  EXPECT_EQ("1_0_0", GetVersionMapVersion(flat));

  // Here the version stands beside "list" and never enters the map, so GetVersionMapVersion has
  // nothing to find and gives an empty text.
  VersionMap list = Parse(R"({"version": "1_0_0",
                              "list": {"TOLV.exe": {"md5": "0123456789abcdef0123456789abcdef", "size": 10}}})");
  EXPECT_EQ((VersionMap{{"TOLV.exe", Entry(kMd5A, 10)}}), list);
  EXPECT_EQ("", GetVersionMapVersion(list));
}

TEST(VersionMapReading, AcceptsWhatTheLauncherJsonReaderAcceptsAndFillsGaps) {
  // Comments, trailing commas and a byte-order mark are accepted; a missing md5 or size gives
  // "" or 0; a null "list" means the flat shape.
  VersionMap map = Parse("\xEF\xBB\xBF{ // generated\n \"a\": {\"size\": 4,}, \"b\": {\"md5\": \"x\"}, \"c\": null,}");
  EXPECT_EQ((VersionMap{{"a", Entry("", 4)}, {"b", Entry("x", 0)}, {"c", Entry("", 0)}}), map);
  // With the flat shape chosen, "list" itself becomes an ordinary entry with empty fields.
  EXPECT_EQ((VersionMap{{"list", Entry("")}}), Parse(R"({"list": null})"));
  EXPECT_TRUE(Parse(R"({"list": {}, "version": "2"})").empty());
}

TEST(VersionMapReading, RefusesTextsThatAreNotVersionMapsAndKeepsTheMap) {
  // Each text breaks one rule. 18446744073709551615 is 2^64 - 1, above the signed limit of 2^63 -
  // 1, and -2147483649 lies just below the signed 32-bit range.
  const char* texts[] = {
      "",
      "{\"a\": {\"md5\": \"x\"",             // cut short
      "[{\"md5\": \"x\"}]",                  // root not an object
      "{\"a\": \"0123\"}",                   // entry not an object
      "{\"list\": [], \"version\": \"1\"}",  // list not an object
      "{\"a\": {\"md5\": 12}}",              // md5 not a text
      "{\"a\": {\"size\": \"12\"}}",         // size not a number
      "{\"a\": {\"size\": 1.5}}",            // size not whole
      "{\"a\": {\"size\": true}}",
      "{\"a\": {\"size\": 18446744073709551615}}",  // beyond 64 bits signed
      "{\"a\": {\"size\": -2147483649}}",
  };
  for (const char* text : texts) {
    // The map is rebuilt for each text, so a parser that cleared or partly filled it before
    // failing would show up at once.
    VersionMap map = {{"kept", Entry(kMd5A, 1)}};
    std::string error;
    EXPECT_FALSE(ParseVersionMapJson(text, map, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ((VersionMap{{"kept", Entry(kMd5A, 1)}}), map) << text;
  }
}

TEST(VersionMapSizes, FilesOf2GiBAndMoreKeepTheirTrueSize) {
  // The sizes surround the signed 32-bit limit: 2147483647 is the last value that fits, 2147483648
  // the first that does not, and 5368709120 is 5 GiB. 3e9 is written as a real number but is
  // whole, so it is accepted where 1.5 is refused.
  VersionMap map = Parse(R"({"big": {"md5": "a", "size": 5368709120},
                             "edge": {"md5": "b", "size": 2147483648},
                             "max32": {"md5": "c", "size": 2147483647},
                             "real": {"md5": "e", "size": 3e9}})");
  EXPECT_EQ(5368709120, map["big"].size);
  EXPECT_EQ(2147483648, map["edge"].size);
  EXPECT_EQ(2147483647, map["max32"].size);
  EXPECT_EQ(3000000000, map["real"].size);

  // Written back as plain integers, so the text reads the same in any reader.
  std::string text = Json::FastWriter().write(VersionMapToJson(map, VersionMapShape::kFlat));
  EXPECT_NE(std::string::npos, text.find("\"size\":5368709120"));
  EXPECT_NE(std::string::npos, text.find("\"size\":3000000000"));
  EXPECT_EQ(map, Parse(text));
}

// No file has a negative size, whatever its width in the writer: the map is refused, in either
// shape, and the error names the entry.
TEST(VersionMapSizes, ANegativeSizeIsRefusedWithTheEntryNamed) {
  // A 3 GiB size squeezed into 32 signed bits gives the first number: 3221225472 - 4294967296 =
  // -1073741824. Taking it as a size would hide the damage, so the whole map is refused.
  const char* texts[] = {R"({"list": {"data/a.bin": {"md5": "0123", "size": -1073741824}}, "version": "1"})",
                         R"({"data/a.bin": {"md5": "0123", "size": -1}})"};
  for (const char* text : texts) {
    VersionMap map = {{"kept", Entry(kMd5A, 1)}};
    std::string error;
    EXPECT_FALSE(ParseVersionMapJson(text, map, error)) << text;
    EXPECT_EQ(error, "negative size in version map entry: data/a.bin") << text;
    EXPECT_EQ((VersionMap{{"kept", Entry(kMd5A, 1)}}), map) << text;
  }
}

// The two outputs behave differently: the update map is replaced, so "stale" disappears, while the
// deleted list is only appended to, so "earlier" stays. The remote "version" entry is no file and
// is not fetched.
TEST(VersionMapDiff, EmptyLocalTakesEveryRemoteFileButTheVersion) {
  VersionMap local;
  VersionMap remote = {{"a", Entry(kMd5A, 1)}, {"b/c", Entry(kMd5A, 2)}, {"d", Entry(kMd5B, 3)}, {"version", Entry("7_0_1")}};
  VersionMap update = {{"stale", Entry("x")}};
  Paths deleted = {"earlier"};
  DiffVersionMaps(local, remote, update, deleted);
  EXPECT_EQ((VersionMap{{"a", Entry(kMd5A, 1)}, {"b/c", Entry(kMd5A, 2)}, {"d", Entry(kMd5B, 3)}}), update);
  EXPECT_EQ(Paths{"earlier"}, deleted);
}

// The local map is consumed by the comparison. "a" and "same_md5" match by md5 and drop out,
// although the sizes of the latter are 5 and 99; "changed" has a new md5 and is fetched with the
// remote entry; "c" is new. What remains locally, "b" and "z_gone", is what gets deleted, in key
// order. A caller that needs the local map afterwards must keep a copy.
TEST(VersionMapDiff, FetchesNewAndChangedFilesDeletesUnlistedOnesByMd5Alone) {
  VersionMap local = {{"a", Entry(kMd5A, 1)},  {"b", Entry(kMd5B, 2)}, {"same_md5", Entry(kMd5A, 5)},
                      {"changed", Entry(kMd5A, 7)}, {"version", Entry("x")}, {"z_gone", Entry(kMd5A)}};
  VersionMap remote = {{"a", Entry(kMd5A, 1)},  {"c", Entry("m3", 3)},   {"same_md5", Entry(kMd5A, 99)},
                       {"changed", Entry(kMd5B, 8)}, {"version", Entry("y")}};
  VersionMap update;
  Paths deleted = {"earlier"};
  DiffVersionMaps(local, remote, update, deleted);
  EXPECT_EQ((VersionMap{{"c", Entry("m3", 3)}, {"changed", Entry(kMd5B, 8)}}), update);
  EXPECT_EQ((Paths{"earlier", "b", "z_gone"}), deleted);
  EXPECT_EQ((VersionMap{{"b", Entry(kMd5B, 2)}, {"z_gone", Entry(kMd5A)}}), local);
}

// The "version" entry of the map moves out of the files and becomes the text beside "list".
TEST(VersionMapWriting, ListShapeIsTheGeneratorsTabIndentedDocument) {
  VersionMap map = {{"cef/locales/de.pak", Entry(kMd5A, 12)}, {"version", Entry("2.0.1")}};
  std::string expected =
      "{\n"
      "\t\"list\" : \n"
      "\t{\n"
      "\t\t\"cef/locales/de.pak\" : \n"
      "\t\t{\n"
      "\t\t\t\"md5\" : \"0123456789abcdef0123456789abcdef\",\n"
      "\t\t\t\"size\" : 12\n"
      "\t\t}\n"
      "\t},\n"
      "\t\"version\" : \"2.0.1\"\n"
      "}";
  EXPECT_EQ(expected, FormatJsonText(VersionMapToJson(map, VersionMapShape::kList)));
  // An empty map still writes "list" as an object, not null; a null "list" would be read back as
  // the flat shape.
  EXPECT_EQ((Json::Value(Json::objectValue)), VersionMapToJson({}, VersionMapShape::kList)["list"]);
}

TEST(VersionMapWriting, BothShapesRoundTripThroughAFileWithUtf8Paths) {
  testing_support::TempDir dir;
  // "データ/ファイル.bin" and "é": non-ASCII paths, which sort after ASCII ones byte by byte.
  const std::string japanese = "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF/\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB.bin";
  const std::string accented = "\xC3\xA9";
  VersionMap map = {{japanese, Entry(kMd5A, 1)}, {accented, Entry(kMd5B, 2)}, {"z", Entry(kMd5A, 3)},
                    {"version", Entry("7_0_1")}};
  std::vector<std::string> order;
  for (const auto& entry : map) order.push_back(entry.first);
  // Keys compare as unsigned bytes: "v" is 0x76, "z" 0x7A, the accented letter starts with 0xC3
  // and the Japanese path with 0xE3.
  EXPECT_EQ((std::vector<std::string>{"version", "z", accented, japanese}), order);

  const std::wstring path = dir.Join(L"\u30DE\u30C3\u30D7.txt");
  std::string error;
  ASSERT_TRUE(WriteVersionMapFile(path, map, VersionMapShape::kFlat));
  std::string text;
  ASSERT_TRUE(ReadTextFileW(path, text));
  EXPECT_NE(std::string::npos, text.find("\\u30c7")) << "non-ASCII characters are written as escapes";
  // The old entry must be gone after loading, since a successful load replaces the map.
  VersionMap read = {{"stale", Entry("x")}};
  ASSERT_TRUE(LoadVersionMapFile(path, read, error)) << error;
  EXPECT_EQ(map, read);

  ASSERT_TRUE(WriteVersionMapFile(path, map, VersionMapShape::kList));
  ASSERT_TRUE(LoadVersionMapFile(path, read, error)) << error;
  // Reading the list shape drops the version entry, so it has to leave the expected map before the
  // comparison.
  map.erase("version");
  EXPECT_EQ(map, read);
  std::string version;
  // The version can still be had from a list-shaped file this way, and the "1.0.0" passed in does
  // not override the one found there.
  ReadVersionFromMapFile(path, version, "1.0.0");
  EXPECT_EQ("7_0_1", version);
}

// Unlike a refused text, which leaves the map as it was, a file that cannot be found empties it.
// Callers cannot count on their old entries after this failure.
TEST(VersionMapFiles, AMissingFileEmptiesTheMapAndFails) {
  testing_support::TempDir dir;
  VersionMap map = {{"stale", Entry("x")}};
  std::string error;
  EXPECT_FALSE(LoadVersionMapFile(dir.Join(L"version_map.txt"), map, error));
  EXPECT_TRUE(map.empty());
  EXPECT_FALSE(error.empty());
}

TEST(VersionMapFiles, ValidJsonTextIsJudgedOnTheGivenBytesOnly) {
  std::string error;
  EXPECT_TRUE(IsValidJsonText("{\"a\": 1,}", 9, error)) << error;
  // Only the first three bytes, "[1]", are judged; the stray brace is the fourth. A length of 0
  // below is refused even though the text behind it is valid.
  EXPECT_TRUE(IsValidJsonText("[1]{", 3, error)) << error;
  EXPECT_FALSE(IsValidJsonText("[1]", 0, error));
  EXPECT_FALSE(IsValidJsonText("{\"a\": ", 6, error));
  EXPECT_FALSE(error.empty());
}

// An empty text stands for an unknown version, and it never counts as a difference.
TEST(GameVersions, UpdateAvailableOnlyWhenBothVersionsAreKnownAndDiffer) {
  EXPECT_TRUE(GameUpdateAvailable("7_0_6", "7_0_5"));
  EXPECT_FALSE(GameUpdateAvailable("", "7_0_5"));
  EXPECT_FALSE(GameUpdateAvailable("7_0_5", ""));
  EXPECT_FALSE(GameUpdateAvailable("7_0_5", "7_0_5"));
}

// Only 1 means the version is offered. An empty pre-download version gives 0 and an empty local
// one -1; malformed pre-download, local and remote texts give -2, -3 and -4. The numbers are
// weighed first, third, second, so 7_1_0 is older than 7_0_5 (0 is below 5) and gives -6. A remote
// version may be empty, equal to the local one or equal to the pre-download one; 7_9_0 is none of
// these for 8_0_1, which gives -5. The last case shows that 7_00_05 equals 7_0_5 by number.
TEST(GameVersions, PreDownloadVersionIsOfferedOnlyWhenNewerAndMatchingTheRemote) {
  struct Case {
    const char* predownload;
    const char* local;
    const char* remote;
    int result;
  } cases[] = {
      {"8_0_1", "7_0_5", "", 1},       {"7_1_0", "7_0_5", "", -6},      {"8_0_1", "7_0_5", "7_9_0", -5},
      {"8_0_1", "7_0_5", "7_0_5", 1},  {"8_0_1", "7_0_5", "8_0_1", 1},  {"7_9_0", "7_0_5", "8_0_1", -7},
      {"7_0_5", "7_0_5", "", -6},      {"", "7_0_5", "8_0_1", 0},       {"8_0_1", "", "8_0_1", -1},
      {"8_0", "7_0_5", "", -2},        {"8_0_1", "7_0", "", -3},        {"8_0_1", "7_0_5", "8", -4},
      {"8_0_1", "7_0_5", "7_00_05", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, ComparePreDownloadVersion(c.predownload, c.local, c.remote))
        << c.predownload << " " << c.local << " " << c.remote;
  }
}

}  // namespace

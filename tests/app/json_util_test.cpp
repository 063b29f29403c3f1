/*
 * Pins down how JSON text is read, written and searched, down to the exact bytes of the output.
 * The search tests write their input as text and turn it into values with Parse, so they depend on
 * the reader's settings checked first. The file tests work in a temporary folder and compare both
 * the raw content and what is read back. Many outputs start with a marker such as "stale" or
 * "untouched", which shows whether a call overwrites, appends to or leaves its output.
 */
#include "app/json/json_util.h"

#include <gtest/gtest.h>

#include "app/files/file_util.h"
#include "support/ascii_text.h"
#include "support/test_paths.h"

namespace {

using testing_support::Narrow;
using testing_support::TempDir;
using Texts = std::vector<std::string>;

// A text that cannot be parsed is recorded as a failure, but the test goes on with whatever the
// root then holds.
Json::Value Parse(const std::string& text) {
  Json::Value root;
  std::string error;
  EXPECT_TRUE(ParseJsonText(text, root, error)) << text << ": " << error;
  return root;
}

TEST(ParseJsonText, ReaderSettings) {
  const char* accepted[] = {
      "[1,2,]",
      "{\"a\":1,}",
      "\xEF\xBB\xBF{\"a\":1}",
      "// the shipped files carry comments\n{\"a\": /* inline */ 1}",
      "\"a bare string root\"",
      "{\"a\":1} trailing text",
  };
  // The check is the expectation inside Parse; the values themselves do not matter here.
  for (const char* text : accepted) Parse(text);
  EXPECT_EQ(Parse("{\"k\":1,\"k\":2}")["k"].asInt(), 2);  // the later member wins

  // A comma after the last element is accepted, but a gap between two elements, as in [1,,2], is
  // not.
  const char* rejected[] = {"{", "{\"a\" 1}", "[1,,2]", "garbage"};
  for (const char* text : rejected) {
    Json::Value root;
    std::string error;
    EXPECT_FALSE(ParseJsonText(text, root, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  // Empty text fails without touching either output, so a caller cannot count on an error text
  // whenever the result is false.
  Json::Value root = "untouched";
  std::string error = "untouched";
  EXPECT_FALSE(ParseJsonText("", root, error));
  EXPECT_EQ(root.asString(), "untouched");
  EXPECT_EQ(error, "untouched");
}

TEST(FormatJsonText, TabsNameOrderAndEscapes) {
  // Members are written in byte order of their names, not in the order of insertion: "B" comes
  // before "a", and "version", set first, comes last.
  Json::Value map;
  map["version"] = "1.0.0";
  map["list"]["launcher.exe"]["size"] = Json::Int64(3000000000);  // sizes of 2 GiB and more stay exact
  map["list"]["launcher.exe"]["md5"] = "0cc175b9c0f1b6a831c399e269772661";
  map["list"]["cef/locales/de.pak"]["md5"] = "900150983cd24fb0d6963f7d28e17f72";
  map["list"]["cef/locales/de.pak"]["size"] = 3;
  map["gamePath"] = "C:\\Spiele\\\xC3\x9C \xE6\x97\xA5 \xF0\x9F\x98\x80";
  map["b"] = Json::Value(Json::arrayValue);
  map["b"].append(1);
  map["b"].append(true);
  map["a"] = Json::Value();
  map["B"] = Json::Value(Json::objectValue);
  // An empty object stays on its name's line, whereas a filled object or array opens on the next
  // one. No line break follows the last brace.
  EXPECT_EQ(FormatJsonText(map),
            "{\n"
            "\t\"B\" : {},\n"
            "\t\"a\" : null,\n"
            "\t\"b\" : \n"
            "\t[\n"
            "\t\t1,\n"
            "\t\ttrue\n"
            "\t],\n"
            "\t\"gamePath\" : \"C:\\\\Spiele\\\\\\u00dc \\u65e5 \\ud83d\\ude00\",\n"
            "\t\"list\" : \n"
            "\t{\n"
            "\t\t\"cef/locales/de.pak\" : \n"
            "\t\t{\n"
            "\t\t\t\"md5\" : \"900150983cd24fb0d6963f7d28e17f72\",\n"
            "\t\t\t\"size\" : 3\n"
            "\t\t},\n"
            "\t\t\"launcher.exe\" : \n"
            "\t\t{\n"
            "\t\t\t\"md5\" : \"0cc175b9c0f1b6a831c399e269772661\",\n"
            "\t\t\t\"size\" : 3000000000\n"
            "\t\t}\n"
            "\t},\n"
            "\t\"version\" : \"1.0.0\"\n"
            "}");
  // What is written reads back as the same value.
  EXPECT_EQ(Parse(FormatJsonText(map)), map);
}

TEST(FindJsonMember, SearchOrder) {
  // Members are visited in name order, and the arrays met on the way are searched through the
  // objects they hold. With k asked for, an array under "a" is searched before "k" is reached and
  // gives 1, while one under "z" comes too late and the result is 2.
  struct Case {
    const char* text;
    bool found;
    int value;
  } cases[] = {
      {"{\"z\":[{\"k\":1}],\"k\":2}", true, 2},
      {"{\"a\":[{\"k\":1}],\"k\":2}", true, 1},  // "a" sorts before "k": its array is searched first
      {"{\"a\":{\"k\":1}}", false, 0},            // member objects are not searched
      {"{\"k\":null,\"z\":[{\"k\":3}]}", true, 3},  // null counts as absent
      {"{\"a\":[[{\"k\":1}]]}", false, 0},        // arrays inside arrays are not searched
      {"{\"a\":[{\"b\":[{\"k\":4}]}]}", true, 4},
      {"[{\"k\":1}]", false, 0},
  };
  for (const Case& c : cases) {
    Json::Value out = "untouched";
    EXPECT_EQ(FindJsonMember(Parse(c.text), "k", out), c.found) << c.text;
    if (c.found)
      EXPECT_EQ(out.asInt(), c.value) << c.text;
    else
      EXPECT_EQ(out.asString(), "untouched") << c.text;
  }
}

TEST(FindJsonMember, OutputMayBeTheSearchedValue) {
  Json::Value value = Parse("{\"ja\":{\"Titles\":{\"title_main\":\"x\"}},\"pad\":[1,2,3]}");
  // The member found lies inside the value that is overwritten, so it has to be copied out before
  // the old tree is released.
  ASSERT_TRUE(FindJsonMember(value, "ja", value));
  ASSERT_TRUE(FindJsonMember(value, "Titles", value));
  EXPECT_EQ(value, Parse("{\"title_main\":\"x\"}"));
}

TEST(FindJsonStringList, ArraysAndSingleValues) {
  struct Case {
    const char* text;
    bool ok;
    Texts list;
  } cases[] = {
      {"{\"addr\":\"x\"}", true, {"x"}},
      {"{\"addr\":[]}", false, {}},
      {"{\"addr\":[\"h1\",2,true,null,{\"o\":1},[1]]}", true, {"h1", "2", "true", ""}},
      {"{\"other\":1}", false, {}},
      {"{\"reply\":[{\"addr\":[\"deep\"]}]}", true, {"deep"}},
  };
  for (const Case& c : cases) {
    // The old content goes even when nothing is found. An empty array counts as not found, null
    // becomes an empty text, and objects and arrays among the elements are skipped: six elements
    // give four texts.
    Texts list{"stale"};
    EXPECT_EQ(FindJsonStringList(Parse(c.text), "addr", list), c.ok) << c.text;
    EXPECT_EQ(list, c.list) << c.text;
  }
}

TEST(JsonStringListFiles, WriteAndReadBack) {
  TempDir temp;
  const std::string path = Narrow(temp.Join(L"cef_update.txt"));
  ASSERT_TRUE(WriteJsonStringList(path, {"cef\\a.dll", "cef\\\xC3\xA9.pak"}));
  std::string content;
  ASSERT_TRUE(ReadTextFileA(path, content));
  EXPECT_EQ(content, "[\n\t\"cef\\\\a.dll\",\n\t\"cef\\\\\\u00e9.pak\"\n]");
  Texts list{"kept"};  // appended to, not cleared
  EXPECT_TRUE(ReadJsonStringList(path, list));
  EXPECT_EQ(list, (Texts{"kept", "cef\\a.dll", "cef\\\xC3\xA9.pak"}));

  // An empty list is written as null, not as [], and reading that back reports failure, just like
  // a missing file or an object at the root.
  ASSERT_TRUE(WriteJsonStringList(path, {}));
  ASSERT_TRUE(ReadTextFileA(path, content));
  EXPECT_EQ(content, "null");
  list.clear();
  EXPECT_FALSE(ReadJsonStringList(path, list));
  EXPECT_FALSE(ReadJsonStringList(Narrow(temp.Join(L"missing")), list));
  ASSERT_TRUE(WriteTextFileA(path, "{\"a\":1}"));
  EXPECT_FALSE(ReadJsonStringList(path, list));
  EXPECT_TRUE(list.empty());

  // The folder is missing and is not created, so the write fails.
  EXPECT_FALSE(WriteJsonFile(Narrow(temp.Join(L"missing\\x.json")), Json::Value(1)));
}

TEST(ReadVersionFromMapFile, BothMapShapes) {
  TempDir temp;
  // The version is either a plain value or an entry whose md5 holds it. An entry without md5 gives
  // an empty text, not the default; the default is for a missing version, an array in its place,
  // or a file that is absent or unreadable as JSON.
  struct Case {
    const char* content;  // null: no file
    std::string expected;
  } cases[] = {
      {"{\"version\":\"2.0.1\",\"list\":{}}", "2.0.1"},
      {"{\"version\":{\"md5\":\"1_0_5\"},\"a.txt\":{\"md5\":\"x\",\"size\":1}}", "1_0_5"},
      {"{\"version\":{\"size\":0}}", ""},
      {"{\"version\":7}", "7"},
      {"{\"version\":[1]}", "default"},
      {"{\"list\":{}}", "default"},
      {"not json", "default"},
      {nullptr, "default"},
  };
  int index = 0;
  for (const Case& c : cases) {
    // Each case gets its own file name, so the last one, which writes nothing, really has no file.
    const std::wstring path = temp.Join(L"map" + std::to_wstring(index++) + L".txt");
    if (c.content) {
      ASSERT_TRUE(WriteTextFileW(path, c.content));
    }
    std::string version = "stale";
    ReadVersionFromMapFile(path, version, "default");
    EXPECT_EQ(version, c.expected) << (c.content ? c.content : "(no file)");
  }
}

}  // namespace

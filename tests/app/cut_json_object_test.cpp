#include "app/json/cut_json_object.h"

#include <gtest/gtest.h>

#include <string>

#include "app/json/json_util.h"

namespace {

// Each text gives the object of the members before the one it is cut in (as formatted), or
// nothing.
TEST(ParseCutJsonObject, KeepsTheMembersBeforeTheCut) {
  const struct {
    const char* text;
    const char* members;  // nullptr: no object
  } cases[] = {
      {R"({"a": 1, "b": "x", "c": tr)", R"({"a": 1, "b": "x"})"},
      // The member at the cut is not kept, however it reads: a number cut short is still one.
      {R"({"a": 1, "b": "x, \"y\" {[", "c": 2)", R"({"a": 1, "b": "x, \"y\" {["})"},
      {R"({"predlcSpeed": 4096, "languageType": 1)", R"({"predlcSpeed": 4096})"},
      {R"({"a": 1, "b": "x, \"y\" {[", "c)", R"({"a": 1, "b": "x, \"y\" {["})"},
      {R"({"a": 1, "b": "x",)", R"({"a": 1, "b": "x"})"},
      {R"({"a": 1, "b": "x")", R"({"a": 1})"},
      {R"({"a": {"n": [1, 2], "m": 3}, "b": [4, {"o)", R"({"a": {"n": [1, 2], "m": 3}})"},
      {"\xEF\xBB\xBF{\r\n\t\"a\" : 1,\r\n\t\"b\" : ", R"({"a": 1})"},
      {R"({"a": 1, "b": ? , "c": 3})", R"({"a": 1})"},
      {R"({"a": 1} and after)", R"({"a": 1})"},
      {R"({"a)", "{}"},
      {"{", "{}"},
      {"", nullptr},
      {"[1, 2", nullptr},
      {R"("text)", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Json::Value root;
    const bool parsed = ParseCutJsonObject(c.text, root);
    ASSERT_EQ(parsed, c.members != nullptr);
    if (!parsed) continue;
    Json::Value expected;
    std::string error;
    ASSERT_TRUE(ParseJsonText(c.members, expected, error));
    EXPECT_EQ(FormatJsonText(root), FormatJsonText(expected));
  }
}

// Every member in its order, a repeated name each time; a member that does not read alone is left
// out, and a text that is no whole object gives none.
TEST(ReadJsonObjectMembers, ListsRepeatedNamesEachTime) {
  const struct {
    const char* text;
    const char* members;  // name=value pairs, formatted compactly
  } cases[] = {
      {R"({"a": 1, "b": {"c": [1, ","]}, "a": "x"})", R"(a=1;b={"c":[1,","]};a="x";)"},
      {"\xEF\xBB\xBF{\r\n\t\"a\" : true,\r\n\t\"a\" : true,\r\n}", "a=true;a=true;"},
      {R"({"a": 1, "b": ?, "a": 2})", "a=1;a=2;"},
      {R"({"a": 1, "a": 2)", ""},
      {"[1, 2]", ""},
      {"", ""},
  };
  Json::StreamWriterBuilder compact;
  compact["indentation"] = "";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string listed;
    for (const JsonObjectMember& member : ReadJsonObjectMembers(c.text))
      listed += member.name + "=" + Json::writeString(compact, member.value) + ";";
    EXPECT_EQ(listed, c.members);
  }
}

}  // namespace

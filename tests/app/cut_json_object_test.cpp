#include "app/json/cut_json_object.h"

#include <gtest/gtest.h>

#include <string>

#include "app/json/json_util.h"

namespace {

// Each text gives the object of the members before its cut (as formatted), or nothing.
TEST(ParseCutJsonObject, KeepsTheMembersBeforeTheCut) {
  const struct {
    const char* text;
    const char* members;  // nullptr: no object
  } cases[] = {
      {R"({"a": 1, "b": "x", "c": tr)", R"({"a": 1, "b": "x"})"},
      {R"({"a": 1, "b": "x, \"y\" {[", "c": 2)", R"({"a": 1, "b": "x, \"y\" {[", "c": 2})"},
      {R"({"a": 1, "b": "x, \"y\" {[", "c)", R"({"a": 1, "b": "x, \"y\" {["})"},
      {R"({"a": 1, "b": "x",)", R"({"a": 1, "b": "x"})"},
      {R"({"a": 1, "b": "x")", R"({"a": 1, "b": "x"})"},
      {R"({"a": {"n": [1, 2], "m": 3}, "b": [4, {"o)", R"({"a": {"n": [1, 2], "m": 3}})"},
      {"\xEF\xBB\xBF{\r\n\t\"a\" : 1,\r\n\t\"b\" : ", R"({"a": 1})"},
      {R"({"a": 1, "b": ? , "c": 3})", R"({"a": 1})"},
      {R"({"a": 1} and after)", R"({"a": 1})"},
      {R"({"a)", nullptr},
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

}  // namespace

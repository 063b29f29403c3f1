#include "app/json/cut_json_object.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each text gives every member that reads alone, in order and repeated names each time, but not
// the member the text ends in; whether it starts an object and ends it with nothing after.
TEST(ReadJsonObjectMembers, ReadsEachMemberThatReadsAlone) {
  const struct {
    std::string text;
    const char* members;  // name=value pairs, formatted compactly
    int unreadable;
    bool object, whole;
  } cases[] = {
      {R"({"a": 1, "b": {"c": [1, ","]}, "a": "x"})", R"(a=1;b={"c":[1,","]};a="x";)", 0, true, true},
      {"\xEF\xBB\xBF{\r\n\t\"a\" : true,\r\n\t\"a\" : true,\r\n}", "a=true;a=true;", 0, true, true},
      {"// first\n{\"a\": 1, /* b, c */ \"b\": 2} /* end */\n", "a=1;b=2;", 0, true, true},
      {R"({"a": 1, "b": ?, "a": 2})", "a=1;a=2;", 1, true, true},
      {R"({"a": 1, "b": 10MB, "c": 3})", "a=1;c=3;", 1, true, true},
      // Cut short: the member at the cut is not kept, however it reads.
      {R"({"a": 1, "b": "x", "c": tr)", R"(a=1;b="x";)", 0, true, false},
      {R"({"a": 1, "b": "x, \"y\" {[", "c": 2)", R"(a=1;b="x, \"y\" {[";)", 0, true, false},
      {R"({"predlcSpeed": 4096, "languageType": 1)", "predlcSpeed=4096;", 0, true, false},
      {R"({"a": 1, "b": "x",)", R"(a=1;b="x";)", 0, true, false},
      {R"({"a": {"n": [1, 2], "m": 3}, "b": [4, {"o)", R"(a={"m":3,"n":[1,2]};)", 0, true, false},
      {R"({"a)", "", 0, true, false},
      // Something after the object: the object's members read, the text is not whole.
      {R"({"a": 1} and after)", "a=1;", 0, true, false},
      {std::string("{\"a\": 1}\0\0\0", 11), "a=1;", 0, true, false},
      {"{}", "", 0, true, true},
      {"", "", 0, false, false},
      {"[1, 2]", "", 0, false, false},
      {R"(x{"a": 1})", "", 0, false, false},
      {R"("text)", "", 0, false, false},
  };
  Json::StreamWriterBuilder compact;
  compact["indentation"] = "";
  compact["commentStyle"] = "None";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const JsonObjectMembers read = ReadJsonObjectMembers(c.text);
    std::string listed;
    for (const JsonObjectMember& member : read.members)
      listed += member.name + "=" + Json::writeString(compact, member.value) + ";";
    EXPECT_EQ(listed, c.members);
    EXPECT_EQ(read.unreadable, c.unreadable);
    EXPECT_EQ(read.object, c.object);
    EXPECT_EQ(read.whole, c.whole);
  }
}

}  // namespace

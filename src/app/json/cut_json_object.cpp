#include "app/json/cut_json_object.h"

#include <cstring>

#include "app/json/json_util.h"

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// Where the members of an object text lie: the place of its opening brace, then of each comma
// between two members (outside strings, comments and nested values), then of its closing brace
// when the text has one. A member spans from one place to the next.
struct MemberPlaces {
  std::vector<size_t> places;
  bool opened = false;
  bool closed = false;
  size_t end = 0;  // just after the closing brace
};

// The end of the comment that starts at `at` ("//" to the line's end, "/*" to "*/"), or `at`
// when none starts there.
size_t SkipComment(const std::string& text, size_t at) {
  if (text.compare(at, 2, "//") == 0) {
    const size_t line = text.find('\n', at);
    return line == std::string::npos ? text.size() : line + 1;
  }
  if (text.compare(at, 2, "/*") == 0) {
    const size_t close = text.find("*/", at + 2);
    return close == std::string::npos ? text.size() : close + 2;
  }
  return at;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The place after blanks and comments from `at`.
size_t SkipBlanks(const std::string& text, size_t at) {
  while (at < text.size()) {
    if (IsBlank(text[at])) {
      ++at;
      continue;
    }
    const size_t after = SkipComment(text, at);
    if (after == at) break;
    at = after;
  }
  return at;
}

MemberPlaces FindMemberPlaces(const std::string& text) {
  MemberPlaces found;
  size_t i = text.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
  i = SkipBlanks(text, i);
  if (i >= text.size() || text[i] != '{') return found;
  found.opened = true;
  found.places.push_back(i);
  int depth = 1;
  bool in_string = false;
  bool escaped = false;
  for (++i; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    const size_t after_comment = SkipComment(text, i);
    if (after_comment != i) {
      i = after_comment - 1;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      if (--depth > 0) continue;
      found.closed = c == '}';
      found.end = i + 1;
      if (found.closed) found.places.push_back(i);
      return found;
    } else if (c == ',' && depth == 1) {
      found.places.push_back(i);
    }
  }
  return found;
}

// The name a member's text starts with (after blanks and comments); false when it starts with no
// whole string.
bool MemberName(const std::string& member, std::string& name) {
  const size_t open = SkipBlanks(member, 0);
  if (open >= member.size() || member[open] != '"') return false;
  bool escaped = false;
  for (size_t i = open + 1; i < member.size(); ++i) {
    if (escaped) {
      escaped = false;
    } else if (member[i] == '\\') {
      escaped = true;
    } else if (member[i] == '"') {
      Json::Value value;
      std::string error;
      if (!ParseJsonText(member.substr(open, i + 1 - open), value, error) || !value.isString()) return false;
      name = value.asString();
      return true;
    }
  }
  return false;
}

}  // namespace

JsonObjectMembers ReadJsonObjectMembers(const std::string& text,
                                        const std::function<bool(const std::string& name)>& wanted) {
  JsonObjectMembers read;
  const MemberPlaces found = FindMemberPlaces(text);
  read.object = found.opened;
  read.whole = found.closed && SkipBlanks(text, found.end) == text.size();
  // Each member lies between two places; a text that ends inside its object ends inside the
  // member after its last place, which is not read.
  for (size_t i = 0; i + 1 < found.places.size(); ++i) {
    const size_t start = found.places[i] + 1, end = found.places[i + 1];
    const std::string member = text.substr(start, end - start);
    if (SkipBlanks(member, 0) == member.size()) continue;  // after a trailing comma, or in "{}"
    std::string name;
    if (wanted && MemberName(member, name) && !wanted(name)) continue;
    Json::Value one;
    if (!ParseJsonObject("{" + member + "}", one) || one.size() != 1) {
      ++read.unreadable;
      continue;
    }
    name = one.getMemberNames().front();
    read.members.push_back({name, one[name]});
  }
  return read;
}

#include "app/json/cut_json_object.h"

#include <vector>

#include "app/json/json_util.h"

namespace {

// Where the object's members end: after each comma between two of them (outside strings and
// nested values), and where the text or the object ends.
std::vector<size_t> MemberEnds(const std::string& text) {
  std::vector<size_t> ends;
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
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
    if (c == '"') {
      in_string = true;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      if (--depth <= 0) {
        ends.push_back(i);
        return ends;
      }
    } else if (c == ',' && depth == 1) {
      ends.push_back(i);
    }
  }
  ends.push_back(text.size());
  return ends;
}

// A record has a few members; a text of many is no record worth the tries.
constexpr size_t kMaxTries = 64;

}  // namespace

bool ParseCutJsonObject(const std::string& text, Json::Value& root) {
  const std::vector<size_t> ends = MemberEnds(text);
  size_t tries = 0;
  // The longest start first: it holds the most members.
  for (auto end = ends.rbegin(); end != ends.rend() && tries < kMaxTries; ++end, ++tries) {
    Json::Value parsed;
    std::string error;
    try {
      if (!ParseJsonText(text.substr(0, *end) + "}", parsed, error) || !parsed.isObject()) continue;
    } catch (const std::exception&) {
      continue;  // the reader gives up on absurdly deep nesting by throwing
    }
    root.swap(parsed);
    return true;
  }
  return false;
}

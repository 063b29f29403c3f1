#include "app/json/cut_json_object.h"

#include <vector>

#include "app/json/json_util.h"

namespace {

// Where the members of an object text lie: the place of its opening brace, then of each comma
// between two members (outside strings and nested values), then of its closing brace when the
// text has one. A member spans from one place to the next.
struct MemberPlaces {
  std::vector<size_t> places;
  bool closed = false;
};

MemberPlaces FindMemberPlaces(const std::string& text) {
  MemberPlaces found;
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
      if (++depth == 1 && c == '{') found.places.push_back(i);
    } else if (c == '}' || c == ']') {
      if (--depth <= 0) {
        found.closed = c == '}' && !found.places.empty();
        if (found.closed) found.places.push_back(i);
        return found;
      }
    } else if (c == ',' && depth == 1 && !found.places.empty()) {
      found.places.push_back(i);
    }
  }
  return found;
}

// A record has a few members; a text of many is no record worth the tries.
constexpr size_t kMaxTries = 64;

}  // namespace

bool ParseCutJsonObject(const std::string& text, Json::Value& root) {
  const MemberPlaces found = FindMemberPlaces(text);
  size_t tries = 0;
  // The longest start first: it holds the most members. A text that ends before its object does
  // is cut inside its last member, which is not tried: a number cut short still reads ("4096" cut
  // to "40").
  for (auto end = found.places.rbegin(); end != found.places.rend() && tries < kMaxTries; ++end, ++tries) {
    const bool opening = end + 1 == found.places.rend();
    if (ParseJsonObject(text.substr(0, *end + (opening ? 1 : 0)) + "}", root)) return true;
  }
  return false;
}

std::vector<JsonObjectMember> ReadJsonObjectMembers(const std::string& text) {
  std::vector<JsonObjectMember> members;
  const MemberPlaces found = FindMemberPlaces(text);
  if (!found.closed) return members;
  for (size_t i = 0; i + 1 < found.places.size(); ++i) {
    const size_t start = found.places[i] + 1;
    Json::Value one;
    if (!ParseJsonObject("{" + text.substr(start, found.places[i + 1] - start) + "}", one) || one.size() != 1) {
      continue;
    }
    const std::string name = one.getMemberNames().front();
    members.push_back({name, one[name]});
  }
  return members;
}

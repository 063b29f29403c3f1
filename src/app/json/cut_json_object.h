#pragma once

#include <json/json.h>

#include <functional>
#include <string>
#include <vector>

// Reading a JSON object text member by member, for records that may not read as a whole: cut
// short by a crash or a full disk, spoilt in one member by a hand edit, followed by bytes that
// are no JSON (zeros a crash left), or naming a member twice.

struct JsonObjectMember {
  std::string name;
  Json::Value value;
};

struct JsonObjectMembers {
  // Each member that reads alone, in its order, a repeated name each time.
  std::vector<JsonObjectMember> members;
  // Members that do not read alone (a value hand-edited to `10MB`): skipped, the others still read.
  int unreadable = 0;
  // The text (after a byte-order mark, blanks and comments) starts an object.
  bool object = false;
  // ...and ends it, with nothing but blanks and comments after its closing brace. A text that
  // ends inside the object leaves out the member the end falls in, whatever it reads as: a
  // number or word cut short may still be one ("4096" cut to "40").
  bool whole = false;
};

// `wanted`, when given, picks the members worth reading by name: the others are passed over
// unread (a text of many members costs no more than one parse of it).
JsonObjectMembers ReadJsonObjectMembers(const std::string& text,
                                        const std::function<bool(const std::string& name)>& wanted = nullptr);

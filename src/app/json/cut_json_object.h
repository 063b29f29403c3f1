#pragma once

#include <json/json.h>

#include <string>
#include <vector>

// Reading a JSON object text member by member, for records that do not read as a whole.

// The members of a JSON object text that ends before its object does (a file cut short by a
// crash or a full disk), or that is spoilt after some of them: the object of the members before
// the first that does not read, as ParseJsonText reads it. The member a text ends in is not kept,
// even when it reads: it was cut, and a cut number or word may still be one. False when the text
// does not start an object.
bool ParseCutJsonObject(const std::string& text, Json::Value& root);

struct JsonObjectMember {
  std::string name;
  Json::Value value;
};

// Each member of a whole object text in its order, repeated names included (ParseJsonText keeps
// only the last of them). Members that do not read alone are left out; empty for a text that is
// no whole object.
std::vector<JsonObjectMember> ReadJsonObjectMembers(const std::string& text);

#pragma once

#include <json/json.h>

#include <string>

// The members of a JSON object text that ends before its object does (a file cut short by a
// crash or a full disk), or that is spoilt after some of them: the object of the members before
// the first that does not read, as ParseJsonText reads it. False when the text does not start an
// object or no start of it reads.
bool ParseCutJsonObject(const std::string& text, Json::Value& root);

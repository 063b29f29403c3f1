#pragma once

#include <json/json.h>

#include <string>
#include <vector>

// JSON over jsoncpp with the settings every launcher file relies on. Reading: comments and
// trailing commas accepted, a leading UTF-8 byte-order mark skipped, any root, text after the
// root ignored, a repeated member keeping its later value. Writing: one tab per level, members in
// byte order of their names, characters outside ASCII as \u escapes. Texts hold UTF-8.

// True only for a non-empty text that parses without an error message. An empty text touches
// neither output.
bool ParseJsonText(const std::string& text, Json::Value& root, std::string& error);

// The same for a text whose root must be an object: root is touched only when it is one.
bool ParseJsonObject(const std::string& text, Json::Value& root);

// The value formatted the way every launcher file is written (no trailing newline).
std::string FormatJsonText(const Json::Value& value);

// The text form of a scalar: a string's bytes, "" for null, "true"/"false", decimal digits for
// integers, the shortest exact form of a real. False (text untouched) for objects and arrays,
// which have no text form.
bool JsonValueText(const Json::Value& value, std::string& text);

// Searches value's members in name order for a non-null member called name, descending into the
// objects held by array members (not into member objects); the first match wins. out may be the
// very value searched.
bool FindJsonMember(const Json::Value& value, const std::string& name, Json::Value& out);

// Clears list; fills it with the text form of each element of the member (or of the member
// itself when it is not an array; elements without a text form are skipped). True when the list
// is not empty.
bool FindJsonStringList(const Json::Value& value, const std::string& name, std::vector<std::string>& list);

// Writes FormatJsonText(value) with WriteTextFileA; its result.
bool WriteJsonFile(const std::string& path, const Json::Value& value);

// Writes the strings as a JSON array (an empty list as the text null). Returns whether the file
// was written.
bool WriteJsonStringList(const std::string& path, const std::vector<std::string>& list);

// Appends the text form of each element of the file's root array (elements without a text form
// are skipped). False when the file does not open, does not parse or holds no array.
bool ReadJsonStringList(const std::string& path, std::vector<std::string>& list);

// version := default_text, then the file's "version" (found as by FindJsonMember) when it is a
// scalar, or that object's "md5" text ("" when it has none).
void ReadVersionFromMapFile(const std::wstring& path, std::string& version, const std::string& default_text);
// The same for a map document held as text.
void ReadVersionFromMapText(const std::string& text, std::string& version, const std::string& default_text);

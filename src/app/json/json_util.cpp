/*
 * Puts parsing, member lookup, string lists and version reading over jsoncpp under one set of
 * rules. Text enters through ParseJsonText, which turns the reader's exceptions into a false
 * result; members are then found by FindMemberIn and scalars become text through JsonValueText.
 * The file functions wrap these steps in reading or writing, and report failure as false or by
 * falling back to a default text.
 */
#include "app/json/json_util.h"

#include <exception>
#include <memory>

#include "app/files/file_util.h"

namespace {

const Json::StreamWriterBuilder& FileWriterSettings() {
  // Built on first use and then shared; initialization of a local static is thread-safe since
  // C++11.
  static const Json::StreamWriterBuilder settings = [] {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "\t";
    return builder;
  }();
  return settings;
}

// Depth first: an array's objects are searched before the next member, so "v" in
// {"a":[{"v":1}],"v":2} finds 1. A null match does not end the search. found points into value and
// holds only while value is unchanged.
bool FindMemberIn(const Json::Value& value, const std::string& name, const Json::Value*& found) {
  if (!value.isObject()) return false;
  for (auto it = value.begin(); it != value.end(); ++it) {
    const Json::Value& member = *it;
    if (it.name() == name && !member.isNull()) {
      found = &member;
      return true;
    }
    if (!member.isArray()) continue;
    for (const Json::Value& element : member)
      if (FindMemberIn(element, name, found)) return true;
  }
  return false;
}

// Adds to list without clearing it. A null element has the text "", so [1,null,[2]] adds "1" and
// "" and drops the inner array.
void AppendTexts(const Json::Value& value, std::vector<std::string>& list) {
  std::string text;
  if (!value.isArray()) {
    if (JsonValueText(value, text)) list.push_back(text);
    return;
  }
  for (const Json::Value& element : value)
    if (JsonValueText(element, text)) list.push_back(text);
}

}  // namespace

bool ParseJsonText(const std::string& text, Json::Value& root, std::string& error) {
  if (text.empty()) return false;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string message;
  bool parsed = false;
  try {
    parsed = reader->parse(text.data(), text.data() + text.size(), &root, &message);
  } catch (const std::exception& exception) {
    // The reader throws instead of failing on nesting deeper than its stack limit.
    message = exception.what();
    parsed = false;
  }
  error = message;
  // A message left by the reader counts as failure too. root may already have been written by
  // then, which is why ParseJsonObject parses into a local value.
  return parsed && message.empty();
}

bool ParseJsonObject(const std::string& text, Json::Value& root) {
  Json::Value parsed;
  std::string error;
  if (!ParseJsonText(text, parsed, error) || !parsed.isObject()) return false;
  root.swap(parsed);
  return true;
}

std::string FormatJsonText(const Json::Value& value) { return Json::writeString(FileWriterSettings(), value); }

bool JsonValueText(const Json::Value& value, std::string& text) {
  // jsoncpp's asString throws for objects and arrays, so they are turned away first.
  if (value.isObject() || value.isArray()) return false;
  text = value.asString();
  return true;
}

bool FindJsonMember(const Json::Value& value, const std::string& name, Json::Value& out) {
  const Json::Value* found = nullptr;
  if (!FindMemberIn(value, name, found)) return false;
  // Copy before storing: out may be value itself, and found lies inside it.
  Json::Value copy = *found;
  out.swap(copy);
  return true;
}

bool FindJsonStringList(const Json::Value& value, const std::string& name, std::vector<std::string>& list) {
  list.clear();
  Json::Value member;
  if (FindJsonMember(value, name, member)) AppendTexts(member, list);
  return !list.empty();
}

bool WriteJsonFile(const std::string& path, const Json::Value& value) {
  return WriteTextFileA(path, FormatJsonText(value));
}

bool WriteJsonStringList(const std::string& path, const std::vector<std::string>& list) {
  Json::Value array;  // stays null for an empty list
  for (const std::string& text : list) array.append(text);
  return WriteJsonFile(path, array);
}

bool ReadJsonStringList(const std::string& path, std::vector<std::string>& list) {
  std::string text;
  Json::Value root;
  std::string error;
  // A file written from an empty list holds null rather than an array, so reading it back returns
  // false and leaves list alone.
  if (!ReadTextFileA(path, text) || !ParseJsonText(text, root, error) || !root.isArray()) return false;
  AppendTexts(root, list);
  return true;
}

void ReadVersionFromMapText(const std::string& text, std::string& version, const std::string& default_text) {
  version = default_text;
  Json::Value root;
  std::string error;
  if (!ParseJsonText(text, root, error)) return;
  Json::Value found;
  if (!FindJsonMember(root, "version", found)) return;
  if (found.isObject()) {
    const Json::Value& md5 = found["md5"];
    // Once "version" is an object the default no longer applies: a missing md5 reads as null,
    // whose text is "", and one that is an object or array is cleared to the same.
    if (!JsonValueText(md5, version)) version.clear();
    return;
  }
  // An array has no text form, so version keeps default_text here.
  JsonValueText(found, version);
}

void ReadVersionFromMapFile(const std::wstring& path, std::string& version, const std::string& default_text) {
  std::string text;
  if (!ReadTextFileW(path, text)) {
    version = default_text;
    return;
  }
  ReadVersionFromMapText(text, version, default_text);
}

/*
 * Reads and writes the JSON list of files still to be applied for one version. Reading checks the
 * structure before it hands over the paths. The two writers share one helper and differ in whether
 * a list without files is acceptable: one refuses it, the other writes just that, and such a list
 * reads back with success.
 */
#include "app/records/apply_list.h"

#include <json/json.h>

#include "app/files/file_util.h"
#include "app/json/json_util.h"

bool ReadApplyList(const std::string& path, std::string& version, std::vector<std::string>& files) {
  std::string text;
  Json::Value root;
  std::string error;
  if (!ReadTextFileA(path, text) || !ParseJsonText(text, root, error) || !root.isObject()) return false;
  // A missing key gives a null value, which fails the kind check like any other wrong kind.
  const Json::Value& stored_version = root["version"];
  if (!stored_version.isString()) return false;
  version = stored_version.asString();
  const Json::Value& list = root["fileList"];
  if (!list.isArray()) return false;
  // A list with an element that is not a path is refused whole: applying part of it would
  // leave files of two versions side by side.
  std::vector<std::string> paths;
  for (const Json::Value& element : list) {
    if (!element.isString()) return false;
    paths.push_back(element.asString());
  }
  // Reached after every element has passed, so a refused list leaves the caller's `files` as it
  // was.
  files.swap(paths);
  return true;
}

namespace {

bool WriteList(const std::string& path, const std::string& version, const std::vector<std::string>& files) {
  Json::Value root(Json::objectValue);
  root["version"] = version;
  Json::Value& list = root["fileList"] = Json::Value(Json::arrayValue);
  for (const std::string& file : files) list.append(file);
  return WriteJsonFile(path, root);
}

}  // namespace

bool WriteApplyList(const std::string& path, const std::string& version,
                    const std::vector<std::string>& files) {
  if (version.empty() || files.empty()) return false;
  return WriteList(path, version, files);
}

bool BeginApplyList(const std::string& path, const std::string& version) {
  return !version.empty() && WriteList(path, version, {});
}

#include "app/records/settings_file.h"

#include <map>
#include <vector>

#include "app/files/file_util.h"
#include "app/json/cut_json_object.h"
#include "app/json/json_text_encoding.h"
#include "app/json/json_util.h"

namespace {

// The settings the text names more than once, each with whether its values differ.
std::map<std::string, bool> RepeatedSettings(const std::string& text) {
  std::map<std::string, std::vector<Json::Value>> values;
  for (JsonObjectMember& member : ReadJsonObjectMembers(text)) {
    if (IsEnvConfigMember(member.name)) values[member.name].push_back(std::move(member.value));
  }
  std::map<std::string, bool> repeated;
  for (const auto& entry : values) {
    if (entry.second.size() < 2) continue;
    bool differ = false;
    for (const Json::Value& value : entry.second) differ = differ || value != entry.second.front();
    repeated[entry.first] = differ;
  }
  return repeated;
}

}  // namespace

SettingsFileRead ReadSettingsFile(const std::wstring& path, LauncherSettings& settings, bool doubtful_to_settings,
                                  UINT code_page) {
  SettingsFileRead read;
  if (IsMissingFile(path)) return read;
  std::string bytes;
  bool whole = false;
  // A folder in the file's place, a file another program holds or one without the right to read.
  read.file = ConfigRead::kUnreadable;
  uint64_t size = 0;
  if (!GetFileSize64W(path, size) || !ReadFileStartW(path, kMaxConfigFileBytes, bytes, &whole)) return read;

  const std::string text = JsonTextAsUtf8(bytes, code_page, !whole);
  Json::Value root;
  read.file = ConfigRead::kInvalid;
  if (whole && ParseJsonObject(text, root)) {
    const std::map<std::string, bool> repeated = RepeatedSettings(text);
    if (repeated.empty()) read.file = ConfigRead::kObject;
    for (const auto& entry : repeated) {
      if (entry.second && doubtful_to_settings) root.removeMember(entry.first);
    }
  } else if (!ParseCutJsonObject(text, root)) {
    return read;
  }
  read.members = ReadEnvConfig(root, settings);
  return read;
}

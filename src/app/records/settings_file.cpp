#include "app/records/settings_file.h"

#include <vector>

#include "app/files/file_util.h"
#include "app/json/cut_json_object.h"
#include "app/json/json_text_encoding.h"
#include "app/json/json_util.h"

namespace {

bool BeyondAscii(const Json::Value& value) {
  if (!value.isString()) return false;
  for (char c : value.asString()) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

// The values each known member is given in the text, in order.
struct MemberValues {
  std::vector<Json::Value> values[kEnvConfigMemberCount];
};

MemberValues KnownMemberValues(const std::vector<JsonObjectMember>& members) {
  MemberValues found;
  for (const JsonObjectMember& member : members) {
    const int known = FindEnvConfigMember(member.name);
    if (known >= 0) found.values[known].push_back(member.value);
  }
  return found;
}

// Takes one member's values into `read`; whether the text names it more than once.
bool TakeMemberValues(int member, const std::vector<Json::Value>& values, bool guessed, SettingsFileRead& read) {
  const Json::Value* first_taken = nullptr;
  bool differ = false;
  for (const Json::Value& value : values) {
    Json::Value one(Json::objectValue);
    one[EnvConfigMemberName(member)] = value;
    if (!ReadEnvConfig(one, read.values).Took(member)) {
      read.refused.set(member);
      continue;
    }
    differ = differ || (first_taken && value != *first_taken);
    if (!first_taken) first_taken = &value;
    if (guessed && BeyondAscii(value)) read.guessed.set(member);
  }
  if (first_taken) (differ ? read.doubtful : read.taken).set(member);
  return values.size() > 1;
}

}  // namespace

SettingsFileRead ReadSettingsFile(const std::wstring& path, UINT code_page) {
  SettingsFileRead read;
  if (IsMissingFile(path)) return read;
  std::string bytes;
  bool whole = false;
  // A folder in the file's place, a file another program holds or one without the right to read.
  read.file = ConfigRead::kUnreadable;
  uint64_t size = 0;
  if (!GetFileSize64W(path, size) || !ReadFileStartW(path, kMaxConfigFileBytes, bytes, &whole)) return read;

  const JsonTextReading text = ReadJsonTextBytes(bytes, code_page, !whole);
  // Only the settings are read one by one; whether the rest is JSON, one parse of the whole says.
  const JsonObjectMembers object =
      ReadJsonObjectMembers(text.utf8, [](const std::string& name) { return FindEnvConfigMember(name) >= 0; });
  const MemberValues known = KnownMemberValues(object.members);
  bool named_twice = false;
  for (int member = 0; member < kEnvConfigMemberCount; ++member) {
    named_twice = TakeMemberValues(member, known.values[member], text.form == JsonTextForm::kCodePage, read) ||
                  named_twice;
  }
  Json::Value parsed;
  const bool sound = whole && object.whole && object.unreadable == 0 && !named_twice &&
                     text.form != JsonTextForm::kMixed && ParseJsonObject(text.utf8, parsed);
  read.file = sound ? ConfigRead::kObject : ConfigRead::kInvalid;
  return read;
}

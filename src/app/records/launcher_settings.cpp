#include "app/records/launcher_settings.h"

#include <climits>

#include "app/json/json_util.h"
#include "app/records/language_tables.h"
#include "ui/core/text_util.h"

LauncherSettings::LauncherSettings()
    : languageType(0),
      closeToHide(false),
      autoUpdate(true),
      downloadLimit(false),
      downloadSpeed(4096),
      predlcLimit(false),
      predlcSpeed(4096),
      automaticStart(false),
      languageCode("en") {}

std::string LanguageCodeOfIndex(int32_t languageType) { return LanguageCodeAt(languageType); }

int32_t LanguageTypeForLocale(uint32_t lcid) {
  struct LocaleLanguage {
    uint32_t lcid;
    int32_t languageType;
  };
  static const LocaleLanguage kLocales[] = {
      {2052, 1},   {133124, 1}, {1041, 2},  {1042, 3},   {1028, 4},   {3076, 4},   {4100, 4},   {5124, 4},
      {197636, 4}, {1066, 5},   {1036, 6},  {1057, 7},   {1040, 8},   {2064, 8},   {1034, 9},   {2058, 9},
      {3082, 9},   {4106, 9},   {5130, 9},  {6154, 9},   {7178, 9},   {8202, 9},   {9226, 9},   {10250, 9},
      {11274, 9},  {12298, 9},  {13322, 9}, {14346, 9},  {15370, 9},  {16394, 9},  {17418, 9},  {18442, 9},
      {19466, 9},  {20490, 9},  {1055, 10}, {1054, 11},  {1046, 12},  {2070, 12},  {2049, 13},  {3073, 13},
      {4097, 13},  {5121, 13},  {6145, 13}, {11265, 13}, {12289, 13}, {13313, 13}, {14337, 13}, {15361, 13},
      {1049, 14},  {1031, 15},  {2055, 15}, {3079, 15},  {4103, 15},  {5127, 15},  {66567, 15}, {1045, 16},
      {1086, 17},  {2110, 17},
  };
  for (const LocaleLanguage& entry : kLocales) {
    if (entry.lcid == lcid) return entry.languageType;
  }
  return 0;
}

namespace {

enum class Kind { kInt32, kBool, kText };

struct Member {
  const char* key;
  Kind kind;
  // The first run writes the language and the game folder at once, and every save after it
  // writes them again: a record without them is none of ours. The switches and limits may be
  // missing from a record an older launcher wrote; they keep their defaults then.
  bool required;
};

const Member kMembers[] = {
    {"languageType", Kind::kInt32, true},  {"gamePath", Kind::kText, true},
    {"closeToHide", Kind::kBool, false},   {"downloadLimit", Kind::kBool, false},
    {"downloadSpeed", Kind::kInt32, false}, {"predlcLimit", Kind::kBool, false},
    {"predlcSpeed", Kind::kInt32, false},  {"automaticStart", Kind::kBool, false},
    {"autoUpdate", Kind::kBool, false},
};

// A number must be a 32-bit integer, or a real with no fraction in that range; a boolean is no
// number and a number no boolean.
bool HasKind(const Json::Value& value, Kind kind) {
  switch (kind) {
    case Kind::kInt32:
      return value.isInt();
    case Kind::kBool:
      return value.isBool();
    case Kind::kText:
      return value.isString();
  }
  return false;
}

bool IsSettingsRecord(const Json::Value& root) {
  if (!root.isObject()) return false;
  for (const Member& member : kMembers) {
    if (!root.isMember(member.key)) {
      if (member.required) return false;
      continue;
    }
    if (!HasKind(root[member.key], member.kind)) return false;
  }
  return true;
}

void TakeInt32(const Json::Value& root, const char* key, int32_t& field) {
  if (root.isMember(key)) field = root[key].asInt();
}

void TakeBool(const Json::Value& root, const char* key, bool& field) {
  if (root.isMember(key)) field = root[key].asBool();
}

}  // namespace

bool ReadEnvConfig(const Json::Value& root, LauncherSettings& settings) {
  if (!IsSettingsRecord(root)) return false;
  TakeInt32(root, "languageType", settings.languageType);
  ui::TextUtil::Utf8ToWide(root["gamePath"].asString(), settings.gamePath);
  TakeBool(root, "closeToHide", settings.closeToHide);
  TakeBool(root, "downloadLimit", settings.downloadLimit);
  TakeInt32(root, "downloadSpeed", settings.downloadSpeed);
  TakeBool(root, "predlcLimit", settings.predlcLimit);
  TakeInt32(root, "predlcSpeed", settings.predlcSpeed);
  TakeBool(root, "automaticStart", settings.automaticStart);
  TakeBool(root, "autoUpdate", settings.autoUpdate);
  return true;
}

std::string WriteEnvConfig(const LauncherSettings& settings) {
  Json::Value root(Json::objectValue);
  std::string path;
  ui::TextUtil::WideToUtf8(settings.gamePath, path);
  root["languageType"] = settings.languageType;
  root["gamePath"] = path;
  root["closeToHide"] = settings.closeToHide;
  root["downloadLimit"] = settings.downloadLimit;
  root["downloadSpeed"] = settings.downloadSpeed;
  root["predlcLimit"] = settings.predlcLimit;
  root["predlcSpeed"] = settings.predlcSpeed;
  root["automaticStart"] = settings.automaticStart;
  root["autoUpdate"] = settings.autoUpdate;
  return FormatJsonText(root);
}

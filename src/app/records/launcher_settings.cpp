/*
 * Converts the launcher settings to and from JSON through one table of members, and picks a
 * language index from a Windows locale id. Each table row ties a JSON name to functions that read,
 * copy and compare one field, so those operations loop over the rows and select them by bit.
 * Writing fills an object with every member and then filters it by the same bits. `languageCode`
 * has no row, so copying `languageType` does not bring the code along.
 */
#include "app/records/launcher_settings.h"

#include <cstring>

#include "app/json/json_text_encoding.h"
#include "app/json/json_util.h"
#include "app/records/language_tables.h"
#include "ui/core/text_util.h"

// "en" is the code of index 0, so the code and the index agree from the start. `gamePath` is not
// listed and starts empty.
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
  // Ids are compared whole, sort order bits included, which is why 133124 (2052 with another sort
  // order) and 66567 (1031 likewise) have rows of their own. For example 2058 gives 9, "es", while
  // 1033 has no row and falls through to 0, "en".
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

// The members that are numbers must be 32-bit integers, or reals with no fraction in that range;
// a boolean is no number and a number no boolean.
bool TakeInt32(const Json::Value& value, int32_t& field) {
  // isInt checks the range as well, so asInt cannot fail after it: 3000000000 is refused and the
  // field keeps its value. The meaning is not checked, so a language index of 99 is taken as it
  // stands, and LanguageCodeOfIndex later reads it as "en".
  if (!value.isInt()) return false;
  field = value.asInt();
  return true;
}

bool TakeBool(const Json::Value& value, bool& field) {
  if (!value.isBool()) return false;
  field = value.asBool();
  return true;
}

// A text is taken whole or not at all: bytes that are not UTF-8 would lose characters (a folder
// named "Café" read as "Caf").
bool TakeText(const Json::Value& value, std::wstring& field) {
  std::string utf8;
  // The conversion writes to `field` after this check, so a refused text leaves the old path in
  // place.
  if (!TakeExactText(value, utf8)) return false;
  ui::TextUtil::Utf8ToWide(utf8, field);
  return true;
}

// How each member is read from its JSON value, copied and compared.
struct MemberAccess {
  // Serves both as the key looked up when reading and as the key written when saving.
  const char* name;
  bool (*take)(const Json::Value& value, LauncherSettings& settings);
  void (*copy)(const LauncherSettings& from, LauncherSettings& to);
  bool (*same)(const LauncherSettings& a, const LauncherSettings& b);
};

// The field and its reader are template arguments, so each instantiation is a plain function whose
// address fits in MemberAccess.
template <auto Field, auto Taker>
bool TakeMember(const Json::Value& value, LauncherSettings& settings) {
  return Taker(value, settings.*Field);
}

template <auto Field>
void CopyMember(const LauncherSettings& from, LauncherSettings& to) {
  to.*Field = from.*Field;
}

template <auto Field>
bool SameMember(const LauncherSettings& a, const LauncherSettings& b) {
  return a.*Field == b.*Field;
}

template <auto Field, auto Taker>
constexpr MemberAccess Member(const char* name) {
  // All three functions are built from the same Field, so a row cannot read one field and compare
  // another. The position of the row is what ties it to its EnvConfigMember value.
  return {name, TakeMember<Field, Taker>, CopyMember<Field>, SameMember<Field>};
}

// In the order of EnvConfigMember.
constexpr MemberAccess kMembers[kEnvConfigMemberCount] = {
    Member<&LauncherSettings::languageType, TakeInt32>("languageType"),
    Member<&LauncherSettings::gamePath, TakeText>("gamePath"),
    Member<&LauncherSettings::closeToHide, TakeBool>("closeToHide"),
    Member<&LauncherSettings::downloadLimit, TakeBool>("downloadLimit"),
    Member<&LauncherSettings::downloadSpeed, TakeInt32>("downloadSpeed"),
    Member<&LauncherSettings::predlcLimit, TakeBool>("predlcLimit"),
    Member<&LauncherSettings::predlcSpeed, TakeInt32>("predlcSpeed"),
    Member<&LauncherSettings::automaticStart, TakeBool>("automaticStart"),
    Member<&LauncherSettings::autoUpdate, TakeBool>("autoUpdate"),
};

}  // namespace

// `member` must be 0 to 8, as it indexes the table directly; a -1 from FindEnvConfigMember has to
// be filtered out before.
const char* EnvConfigMemberName(int member) { return kMembers[member].name; }

int FindEnvConfigMember(const std::string& name) {
  for (int member = 0; member < kEnvConfigMemberCount; ++member) {
    if (name == kMembers[member].name) return member;
  }
  return -1;
}

void CopySettingsMembers(const LauncherSettings& from, LauncherSettings& to, SettingsMembers members) {
  for (int member = 0; member < kEnvConfigMemberCount; ++member) {
    if (members.test(static_cast<size_t>(member))) kMembers[member].copy(from, to);
  }
}

SettingsMembers DifferingSettingsMembers(const LauncherSettings& a, const LauncherSettings& b) {
  SettingsMembers differing;
  for (int member = 0; member < kEnvConfigMemberCount; ++member) {
    // The comparison is exact: two game paths that differ in case or in a final backslash count as
    // different here, although SameFolder treats them as one.
    differing.set(static_cast<size_t>(member), !kMembers[member].same(a, b));
  }
  return differing;
}

EnvConfigRead ReadEnvConfig(const Json::Value& root, LauncherSettings& settings) {
  EnvConfigRead read;
  // Both sets stay empty, so Good() is false for anything that is not an object.
  if (!root.isObject()) return read;
  // A missing member counts as neither taken nor refused.
  for (int member = 0; member < kEnvConfigMemberCount; ++member) {
    const char* key = kMembers[member].name;
    // find does not add the member, and its null result keeps a missing name apart from one with a
    // wrong kind. With {"downloadSpeed": 512, "autoUpdate": 1}, bit 4 is set in `taken`, bit 8 in
    // `refused`, and the other seven bits in neither.
    const Json::Value* value = root.find(key, key + strlen(key));
    if (!value) continue;
    (kMembers[member].take(*value, settings) ? read.taken : read.refused).set(static_cast<size_t>(member));
  }
  return read;
}

namespace {

// The members in `members`, in the record's order.
Json::Value EnvConfigValue(const LauncherSettings& settings, SettingsMembers members) {
  // A new member needs a line here as well as a table row; without it the lookup in the loop below
  // would add a null and write that to the file.
  Json::Value all(Json::objectValue);
  all["languageType"] = settings.languageType;
  std::string path;
  ui::TextUtil::WideToUtf8(settings.gamePath, path);
  all["gamePath"] = path;
  all["closeToHide"] = settings.closeToHide;
  all["downloadLimit"] = settings.downloadLimit;
  all["downloadSpeed"] = settings.downloadSpeed;
  all["predlcLimit"] = settings.predlcLimit;
  all["predlcSpeed"] = settings.predlcSpeed;
  all["automaticStart"] = settings.automaticStart;
  all["autoUpdate"] = settings.autoUpdate;
  Json::Value root(Json::objectValue);
  for (int member = 0; member < kEnvConfigMemberCount; ++member) {
    if (members.test(static_cast<size_t>(member))) root[kMembers[member].name] = all[kMembers[member].name];
  }
  return root;
}

}  // namespace

std::string WriteEnvConfig(const LauncherSettings& settings) {
  // Inverting an empty set turns on all nine bits.
  return WriteEnvConfigMembers(settings, ~SettingsMembers());
}

std::string WriteEnvConfigMembers(const LauncherSettings& settings, SettingsMembers members) {
  return FormatJsonText(EnvConfigValue(settings, members));
}

std::string WriteEnvConfigInCodePage(const LauncherSettings& settings, SettingsMembers members, UINT code_page) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "\t";
  builder["emitUTF8"] = true;
  std::wstring text;
  ui::TextUtil::Utf8ToWide(Json::writeString(builder, EnvConfigValue(settings, members)), text);
  std::string bytes;
  std::wstring back;
  ui::TextUtil::WideToCodePage(text, bytes, code_page);
  // Converting back shows whether a character was lost: U+4E2D has no place in code page 1252, so
  // a path holding it cannot come back equal, and the result is "" rather than the name of another
  // folder.
  if (!ui::TextUtil::ExactCodePageToWide(bytes, back, code_page) || back != text) return "";
  return bytes;
}

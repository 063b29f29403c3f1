#pragma once

#include <windows.h>

#include <json/json.h>

#include <bitset>
#include <cstdint>
#include <string>

// The player's settings, saved as save\EnvConfig.json. Copied by value: the settings window edits
// a copy and hands it back through LauncherContext::ApplySettings.
struct LauncherSettings {
  LauncherSettings();

  int32_t languageType;  // index into the language-code table
  std::wstring gamePath;
  bool closeToHide;
  bool autoUpdate;
  bool downloadLimit;
  int32_t downloadSpeed;  // KB/s
  bool predlcLimit;
  int32_t predlcSpeed;  // KB/s
  bool automaticStart;
  std::string languageCode;  // kept in step with languageType, never saved
};

// The language code of an index; an index outside the table gives "en".
std::string LanguageCodeOfIndex(int32_t languageType);

// The nine members of EnvConfig.json, in the order the record lists them.
enum EnvConfigMember : int {
  kLanguageTypeMember,
  kGamePathMember,
  kCloseToHideMember,
  kDownloadLimitMember,
  kDownloadSpeedMember,
  kPredlcLimitMember,
  kPredlcSpeedMember,
  kAutomaticStartMember,
  kAutoUpdateMember,
  kEnvConfigMemberCount,
};
using SettingsMembers = std::bitset<kEnvConfigMemberCount>;

// The member's name in EnvConfig.json.
const char* EnvConfigMemberName(int member);
// The member of that name; -1 for a name the record does not know.
int FindEnvConfigMember(const std::string& name);
// Copies the members in `members` from one record to another.
void CopySettingsMembers(const LauncherSettings& from, LauncherSettings& to, SettingsMembers members);
// The members whose values differ.
SettingsMembers DifferingSettingsMembers(const LauncherSettings& a, const LauncherSettings& b);

// What reading a parsed EnvConfig.json value found.
struct EnvConfigRead {
  SettingsMembers taken;    // known members of their kind, taken
  SettingsMembers refused;  // known members of another kind, skipped

  // An object with at least one known member and none of another kind. Missing members are no
  // damage: a record of an older launcher, or edited by hand, keeps the fields it lacks.
  bool Good() const { return taken.any() && refused.none(); }
  bool Took(int member) const { return taken.test(static_cast<size_t>(member)); }
};

// Takes every known member of a parsed EnvConfig.json value that has its kind (a text only when
// it is UTF-8 without a zero character), also from a damaged record (what it still holds is the
// player's); the other fields stay as they are.
EnvConfigRead ReadEnvConfig(const Json::Value& root, LauncherSettings& settings);
// The bytes of EnvConfig.json for these settings (all nine members, tab-indented).
std::string WriteEnvConfig(const LauncherSettings& settings);
// The same naming only `members`.
std::string WriteEnvConfigMembers(const LauncherSettings& settings, SettingsMembers members);
// The same with its texts in that code page, as an editor's "ANSI" saves it; "" when a text is not
// exactly text of that code page.
std::string WriteEnvConfigInCodePage(const LauncherSettings& settings, SettingsMembers members, UINT code_page);

// The language index for a first run, from the user's default locale id; 0 ("en") for every
// locale without a language of its own.
int32_t LanguageTypeForLocale(uint32_t lcid);

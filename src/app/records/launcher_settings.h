#pragma once

#include <json/json.h>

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

// What reading a parsed EnvConfig.json value found.
struct EnvConfigRead {
  int taken = 0;    // known members of their kind, taken
  int refused = 0;  // known members of another kind, skipped
  bool closeChoice = false;  // "closeToHide" was taken: the close question was answered
  bool gameFolder = false;   // "gamePath" was taken

  // An object with at least one known member and none of another kind. Missing members are no
  // damage: a record of an older launcher, or edited by hand, keeps the fields it lacks.
  bool Good() const { return taken > 0 && refused == 0; }
};

// Takes every known member of a parsed EnvConfig.json value that has its kind (a text only when
// it is UTF-8 without a zero character), also from a damaged record (what it still holds is the
// player's); the other fields stay as they are.
EnvConfigRead ReadEnvConfig(const Json::Value& root, LauncherSettings& settings);
// Whether the name is one of the nine members of EnvConfig.json.
bool IsEnvConfigMember(const std::string& name);
// The bytes of EnvConfig.json for these settings (all nine members, tab-indented). Without the
// game folder, "gamePath" is left out: a record lacking it keeps the folder its copy names.
std::string WriteEnvConfig(const LauncherSettings& settings, bool withGameFolder = true);

// The language index for a first run, from the user's default locale id; 0 ("en") for every
// locale without a language of its own.
int32_t LanguageTypeForLocale(uint32_t lcid);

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

// Takes the members of a parsed EnvConfig.json object. A record with a known member of another
// kind, or without "languageType" or "gamePath", is damaged: false, and nothing is taken. Other
// members that are missing (a record of an older launcher) leave their fields unchanged.
bool ReadEnvConfig(const Json::Value& root, LauncherSettings& settings);
// The bytes of EnvConfig.json for these settings (all nine members, tab-indented).
std::string WriteEnvConfig(const LauncherSettings& settings);

// The language index for a first run, from the user's default locale id; 0 ("en") for every
// locale without a language of its own.
int32_t LanguageTypeForLocale(uint32_t lcid);

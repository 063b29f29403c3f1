#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "app/records/launcher_settings.h"
#include "app/records/settings_file.h"

// Where a setting the launcher runs with came from.
enum class SettingOrigin : uint8_t {
  kDefault,  // no file named it: the first-run value
  kFile,     // the record or its copy named it
  kGuess,    // the record was not sure of it (a text read in the system's code page, a setting
             // named twice) while the copy, which may name another, could not be read
  kPlayer,   // the player chose it in this run
};
using SettingOrigins = std::array<SettingOrigin, kEnvConfigMemberCount>;

// Whether a game folder holds the game (its version map or its executable).
using HoldsGame = std::function<bool(const std::wstring& folder)>;

struct MergedSettings {
  LauncherSettings settings;
  SettingOrigins origins;
  SettingsMembers fromCopy;  // the members the copy gave and the record did not
  // The record's game folder, read by a guess, lost to the one its copy names: the record does
  // not hold what the launcher uses, and is mended as a damaged one is.
  bool guessOverruled = false;
};

// The settings of a start: the first-run values, the copy's members over them, then the
// record's over those (it is newer), except where the record is not sure of a member and the
// copy is:
//  - a member the record names twice with different values keeps the copy's;
//  - a text the record gives only by reading it in the system's code page keeps the copy's when
//    the two differ, unless the record's folder holds the game and the copy's does not (then it
//    is plainly the player's).
// The copy's members come from it also when it is damaged, as far as they read.
MergedSettings MergeSettings(const LauncherSettings& first_run, const SettingsFileRead& copy,
                             const SettingsFileRead& record, const HoldsGame& holds_game);

// The settings a save writes in a run that started while the copy could not be read: a member
// that came from no file (or from a guess) takes the copy's value as the start would have, now
// that the copy reads; every other member is the run's.
LauncherSettings FillFromCopy(const LauncherSettings& current, const SettingOrigins& origins,
                              const SettingsFileRead& copy, const HoldsGame& holds_game);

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
  kGuess,    // the record gave a text read in the system's code page while the copy, which may
             // name another, could not be read
  kTwice,    // the record named it twice with different values while the copy could not be read
  kPlayer,   // the player chose it in this run
};
using SettingOrigins = std::array<SettingOrigin, kEnvConfigMemberCount>;

// Whether two game folders are one: the same but for case and final backslashes.
bool SameFolder(const std::wstring& a, const std::wstring& b);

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
// A record's "gamePath": "" names no folder: the copy's stands where it names one. A folder read by
// a guess that differs from the copy's only in case or a final backslash is the same folder.
// The copy's members come from it also when it is damaged, as far as they read.
MergedSettings MergeSettings(const LauncherSettings& first_run, const SettingsFileRead& copy,
                             const SettingsFileRead& record, const HoldsGame& holds_game);

// The settings a save writes in a run that started while the copy could not be read: a member
// that came from no file (or from a guess) takes the copy's value as the start would have, now
// that the copy reads; every other member is the run's. `guessOverruled` as at a start.
MergedSettings FillFromCopy(const LauncherSettings& current, const SettingOrigins& origins,
                              const SettingsFileRead& copy, const HoldsGame& holds_game);

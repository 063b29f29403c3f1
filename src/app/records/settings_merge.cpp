#include "app/records/settings_merge.h"

namespace {

// Whether the record's guessed text stands against the copy's: the copy names another, and the
// record's is not plainly the player's.
bool GuessLoses(int member, const SettingsFileRead& copy, const LauncherSettings& record_values,
                const LauncherSettings& below, const HoldsGame& holds_game) {
  if (!copy.Named(member) || !DifferingSettingsMembers(record_values, below).test(member)) return false;
  if (member != kGamePathMember || !holds_game) return true;
  return !holds_game(record_values.gamePath) || holds_game(below.gamePath);
}

}  // namespace

MergedSettings MergeSettings(const LauncherSettings& first_run, const SettingsFileRead& copy,
                             const SettingsFileRead& record, const HoldsGame& holds_game) {
  MergedSettings merged;
  merged.settings = first_run;
  merged.origins.fill(SettingOrigin::kDefault);
  for (int member = 0; member < kEnvConfigMemberCount; ++member) {
    if (!copy.Named(member)) continue;
    CopySettingsMembers(copy.values, merged.settings, SettingsMembers().set(member));
    merged.origins[member] = SettingOrigin::kFile;
    merged.fromCopy.set(member);
  }
  for (int member = 0; member < kEnvConfigMemberCount; ++member) {
    if (!record.Named(member)) continue;
    if (record.doubtful.test(member) && copy.Named(member)) continue;
    if (record.guessed.test(member) && GuessLoses(member, copy, record.values, merged.settings, holds_game)) {
      merged.guessOverruled = true;
      continue;
    }
    CopySettingsMembers(record.values, merged.settings, SettingsMembers().set(member));
    const bool unsure = record.guessed.test(member) || record.doubtful.test(member);
    merged.origins[member] =
        unsure && copy.file == ConfigRead::kUnreadable ? SettingOrigin::kGuess : SettingOrigin::kFile;
    merged.fromCopy.reset(member);
  }
  return merged;
}

LauncherSettings FillFromCopy(const LauncherSettings& current, const SettingOrigins& origins,
                              const SettingsFileRead& copy, const HoldsGame& holds_game) {
  // The run's own members stand as a record does over the copy; a guessed one as the start would
  // have weighed it.
  SettingsFileRead run;
  run.file = ConfigRead::kObject;
  run.values = current;
  for (int member = 0; member < kEnvConfigMemberCount; ++member) {
    if (origins[member] == SettingOrigin::kDefault) continue;
    run.taken.set(member);
    if (origins[member] == SettingOrigin::kGuess) run.guessed.set(member);
  }
  return MergeSettings(current, copy, run, holds_game).settings;
}

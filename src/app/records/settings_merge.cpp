/*
 * Merges the first-run settings, the copy and the record into one set, noting where each member
 * came from. The copy's members are laid over the first-run values, then the record's over those,
 * except where the record's value is too weak to displace the copy's. FillFromCopy applies the
 * same rules with the current settings in the record's place.
 */
#include "app/records/settings_merge.h"

#include <windows.h>

namespace {

std::wstring WithoutFinalBackslashes(const std::wstring& folder) {
  // "C:\Games\" becomes "C:\Games", and a text of nothing but slashes becomes empty.
  const size_t end = folder.find_last_not_of(L"\\/");
  return end == std::wstring::npos ? std::wstring() : folder.substr(0, end + 1);
}

// Whether the record's guessed text stands against the copy's: the copy names another, and the
// record's is not plainly the player's.
bool GuessLoses(int member, const SettingsFileRead& copy, const LauncherSettings& record_values,
                const LauncherSettings& below, const HoldsGame& holds_game) {
  // `below` must already hold the copy's value, which the first loop of MergeSettings sees to. If
  // the copy does not name the member, nothing stands against the guess.
  if (!copy.Named(member)) return false;
  if (member != kGamePathMember) return DifferingSettingsMembers(record_values, below).test(member);
  if (SameFolder(record_values.gamePath, below.gamePath)) return false;
  // The guess wins only if the callback finds the game in its folder and not in the copy's. With
  // the game in both or neither, or with no callback, it loses.
  return !holds_game || !holds_game(record_values.gamePath) || holds_game(below.gamePath);
}

// A member the record gave is unsure only while the copy, which may name another, cannot be read.
SettingOrigin RecordOrigin(int member, const SettingsFileRead& copy, const SettingsFileRead& record) {
  if (copy.file != ConfigRead::kUnreadable) return SettingOrigin::kFile;
  // Asked before the guess, so a member that is both is marked kTwice.
  if (record.doubtful.test(member)) return SettingOrigin::kTwice;
  return record.guessed.test(member) ? SettingOrigin::kGuess : SettingOrigin::kFile;
}

}  // namespace

bool SameFolder(const std::wstring& a, const std::wstring& b) {
  const std::wstring left = WithoutFinalBackslashes(a);
  const std::wstring right = WithoutFinalBackslashes(b);
  // An ordinal comparison that ignores case maps character by character, so texts of unequal
  // length cannot match.
  if (left.size() != right.size()) return false;
  if (left.empty()) return true;
  return CompareStringOrdinal(left.data(), static_cast<int>(left.size()), right.data(),
                              static_cast<int>(right.size()), TRUE) == CSTR_EQUAL;
}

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
    // The copy settles a member the record names twice with different values; if the copy does not
    // name it, the record's value is used after all.
    if (record.doubtful.test(member) && copy.Named(member)) continue;
    // An empty path in the record must not wipe out the one the copy names.
    if (member == kGamePathMember && record.values.gamePath.empty() && copy.Named(member)) continue;
    if (record.guessed.test(member) && GuessLoses(member, copy, record.values, merged.settings, holds_game)) {
      merged.guessOverruled = true;
      continue;
    }
    CopySettingsMembers(record.values, merged.settings, SettingsMembers().set(member));
    merged.origins[member] = RecordOrigin(member, copy, record);
    // Clears the mark of the first loop, so `fromCopy` ends with just the members whose value is
    // still the copy's.
    merged.fromCopy.reset(member);
  }
  return merged;
}

MergedSettings FillFromCopy(const LauncherSettings& current, const SettingOrigins& origins,
                            const SettingsFileRead& copy, const HoldsGame& holds_game) {
  // The run's own members stand as a record does over the copy; an unsure one as the start would
  // have weighed it.
  SettingsFileRead run;
  run.file = ConfigRead::kObject;
  run.values = current;
  for (int member = 0; member < kEnvConfigMemberCount; ++member) {
    // A default is left unnamed, so any value the copy names replaces it. If the copy has none
    // either, the current value stays, as `current` is also the base of the merge.
    if (origins[member] == SettingOrigin::kDefault) continue;
    (origins[member] == SettingOrigin::kTwice ? run.doubtful : run.taken).set(member);
    if (origins[member] == SettingOrigin::kGuess) run.guessed.set(member);
  }
  return MergeSettings(current, copy, run, holds_game);
}

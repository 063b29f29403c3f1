// The player's settings record save\EnvConfig.json and its last good copy EnvConfig.json.bak: how
// the start-up reads and mends them, and how every later save writes them.
#include <windows.h>

#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "app/context/settings_notice.h"
#include "app/files/config_file.h"
#include "app/files/file_util.h"
#include "app/files/working_folders.h"
#include "app/game/game_launch.h"
#include "app/records/language_tables.h"
#include "app/versions/version_map.h"
#include "runtime/module_path.h"

namespace {

std::wstring EnvConfigPath() { return SaveFolderFile(L"EnvConfig.json"); }
// The last good settings record, rewritten with every save: what a damaged record falls back to.
std::wstring EnvConfigCopyPath() { return SaveFolderFile(L"EnvConfig.json.bak"); }

// A folder holds the game when its version map or the game's executable stands in it.
bool FolderHoldsGame(const std::wstring& folder) {
  if (folder.empty()) return false;
  const std::string map = kGameVersionMapFile;
  return CanOpenForReading(NormalizeFolderPathW(folder, true) + std::wstring(map.begin(), map.end())) ||
         HasGameExecutableIn(folder);
}

bool AnyOrigin(const SettingOrigins& origins, SettingOrigin wanted) {
  for (SettingOrigin origin : origins) {
    if (origin == wanted) return true;
  }
  return false;
}

// A setting a copy that could not be read may hold better: one no file named, or one the record
// was not sure of.
bool AnyUnsure(const SettingOrigins& origins) {
  return AnyOrigin(origins, SettingOrigin::kDefault) || AnyOrigin(origins, SettingOrigin::kGuess);
}

// The copy holds what came from a file or from the player, never bare first-run values.
bool AnyKnown(const SettingOrigins& origins) {
  for (SettingOrigin origin : origins) {
    if (origin != SettingOrigin::kDefault) return true;
  }
  return false;
}

// Whether the record holds the settings after a save (its copy may still be behind).
bool SettingsSaved(SettingsRepair written) {
  return written != SettingsRepair::kNotSaved && written != SettingsRepair::kNotRepaired;
}

}  // namespace

std::wstring FirstRunGameFolder(const std::wstring& launcherFolder) {
  if (CanOpenForReading(NormalizeFolderPathW(launcherFolder, true) + L"TOLV.exe"))
    return NormalizeFolderPathW(launcherFolder, false);
  return GetDefaultInstallFolder();
}

// One rule for every start: the first-run defaults, the copy over them (as far as it reads), then
// every member of the record that has its kind over that (the record is newer), where the record
// is sure of it. A record that is not good is damaged: it is kept aside, a sound record holding
// what could be read is written over it, and the player is told. A file that cannot be read now
// is never written over.
void LauncherContext::LoadSettingsOnStartup() {
  LauncherSettings first_run;
  first_run.languageType = LanguageTypeForLocale(GetUserDefaultLCID());
  first_run.gamePath = FirstRunGameFolder(nbase::ModuleFolder());
  const SettingsFileRead copy = ReadSettingsFile(EnvConfigCopyPath(), GetACP());
  const SettingsFileRead record = ReadSettingsFile(EnvConfigPath(), GetACP());
  const MergedSettings merged = MergeSettings(first_run, copy, record, FolderHoldsGame);
  settings.Set(merged.settings);

  settingsFiles_ = SettingsFilesHeld();
  settingsFiles_.origins = merged.origins;
  settingsFiles_.recordUnread = record.file == ConfigRead::kUnreadable;
  settingsFiles_.copyUnread = copy.file == ConfigRead::kUnreadable;
  // A copy read by a guess is kept aside before it is written over, as a damaged one is.
  settingsFiles_.damagedCopy = copy.Damaged() || copy.guessed.any();
  settingsFiles_.noFolder = merged.settings.gamePath.empty();
  const bool record_sound = record.Good() && !merged.guessOverruled;
  settingsFiles_.damagedRecord = record.file != ConfigRead::kMissing && !record_sound;
  settingsRepair = SettingsRepair::kNone;

  if (settingsFiles_.recordUnread) {
    settingsRepair = SettingsRepair::kUnreadable;
    return;
  }
  // A copy that cannot be read now may hold what the record lacks: the start writes neither file,
  // and the saves of this run read the copy again, and name only what is sure while it does not
  // read.
  if (settingsFiles_.copyUnread) {
    if (AnyUnsure(merged.origins)) {
      settingsRepair = SettingsRepair::kCopyUnreadable;
    } else if (settingsFiles_.damagedRecord) {
      settingsRepair = SettingsRepair::kSalvaged;
    }
    return;
  }
  settingsRepair = MendSettingsFiles(copy, record, merged);
}

// The start's writes once both files were read: a good record is left as it is and its copy
// brought in step (the record is written whole too when it lacks the game folder the copy names:
// the copy must never be the only file that names it); a damaged or missing one is replaced by a
// sound record and copy.
SettingsRepair LauncherContext::MendSettingsFiles(const SettingsFileRead& copy, const SettingsFileRead& record,
                                                  const MergedSettings& merged) {
  if (record.file != ConfigRead::kMissing && !settingsFiles_.damagedRecord) {
    const SettingsRepair written =
        merged.fromCopy.test(kGamePathMember) ? WriteSettingsFiles() : KeepSettingsCopyInStep();
    if (written != SettingsRepair::kNone) return written;
    // A damaged copy is told when the settings took something from it, a guessed one when they
    // took a guessed text.
    const SettingsMembers doubted = copy.Damaged() ? merged.fromCopy : merged.fromCopy & copy.guessed;
    return doubted.any() ? SettingsRepair::kSalvaged : SettingsRepair::kNone;
  }
  const bool first_run = record.file == ConfigRead::kMissing && copy.file == ConfigRead::kMissing;
  // Offered once the choice can be kept, when neither file told it.
  offerCloseOptions = closeOptionsPending = merged.origins[kCloseToHideMember] == SettingOrigin::kDefault;
  const SettingsRepair written = WriteSettingsFiles();
  if (written == SettingsRepair::kNone) {
    if (first_run) return SettingsRepair::kNone;
    if (!AnyKnown(merged.origins)) return SettingsRepair::kReset;
    return copy.Good() ? SettingsRepair::kRestored : SettingsRepair::kSalvaged;
  }
  if (written == SettingsRepair::kCopyNotSaved) return written;
  return first_run ? SettingsRepair::kNotSaved : SettingsRepair::kNotRepaired;
}

// A record that reads well is the last good one: the copy follows it (also when it was written by
// an older launcher that kept no copy, or edited by hand).
SettingsRepair LauncherContext::KeepSettingsCopyInStep() {
  return WriteSettingsCopy(WriteEnvConfig(SettingsToWrite())) ? SettingsRepair::kNone : SettingsRepair::kCopyNotSaved;
}

bool LauncherContext::WriteSettingsCopy(const std::string& text) {
  std::string held;
  if (!settingsFiles_.damagedCopy && ReadSmallFile(EnvConfigCopyPath(), held) && held == text) return true;
  if (settingsFiles_.damagedCopy) {
    if (!KeepCorruptFileAside(EnvConfigCopyPath())) return false;
    settingsFiles_.damagedCopy = false;
  }
  return WriteTextFileW(EnvConfigCopyPath(), text);
}

bool LauncherContext::LoadEnvConfig() {
  const SettingsFileRead record = ReadSettingsFile(EnvConfigPath(), GetACP());
  if (!record.Good()) return false;
  LauncherSettings loaded = settings.Get();
  CopySettingsMembers(record.values, loaded, record.taken);
  settings.Set(loaded);
  return true;
}

LauncherSettings LauncherContext::SettingsToWrite() const {
  LauncherSettings values = settings.Get();
  // The folder that stands in for "" is no file's and not the player's.
  if (settingsFiles_.noFolder && settingsFiles_.origins[kGamePathMember] != SettingOrigin::kPlayer)
    values.gamePath.clear();
  return values;
}

bool LauncherContext::WriteSettingsRecord(const std::string& text) {
  if (settingsFiles_.damagedRecord) {
    if (!KeepCorruptFileAside(EnvConfigPath())) return false;
    settingsFiles_.damagedRecord = false;
  }
  return WriteTextFileW(EnvConfigPath(), text);
}

// The copy may hold what no file here named: the record names what a file gave and what the
// player chose, and the copy gives the rest at the next start. A text the record gave by a guess
// is written back in the code page it was read in, so that it stays a guess against the copy's; a
// setting it named twice is left to the copy (the damaged record is kept aside).
SettingsRepair LauncherContext::WriteRecordAlone(const LauncherSettings& values) {
  SettingsMembers sure, guessed;
  for (int member = 0; member < kEnvConfigMemberCount; ++member) {
    const SettingOrigin origin = settingsFiles_.origins[member];
    sure.set(member, origin == SettingOrigin::kFile || origin == SettingOrigin::kPlayer);
    guessed.set(member, origin == SettingOrigin::kGuess);
  }
  if ((sure | guessed).none()) return SettingsRepair::kNone;
  std::string text;
  if (guessed.any()) text = WriteEnvConfigInCodePage(values, sure | guessed, GetACP());
  if (text.empty()) {
    // Not text of the code page: the record is kept aside rather than its guess made sure.
    settingsFiles_.damagedRecord = settingsFiles_.damagedRecord || guessed.any();
    text = WriteEnvConfigMembers(values, sure);
  }
  return WriteSettingsRecord(text) ? SettingsRepair::kNone : SettingsRepair::kNotSaved;
}

// Each file is replaced whole through a temporary, and the copy is written from the same bytes
// (never copied from the record on disk) once the record is in place: a crash at any moment leaves
// at least one good record.
SettingsRepair LauncherContext::WriteSettingsFiles() {
  if (settingsFiles_.recordUnread) return SettingsRepair::kNotSaved;
  LauncherSettings values = SettingsToWrite();
  bool read_now = false;
  if (settingsFiles_.copyUnread && AnyUnsure(settingsFiles_.origins)) {
    const SettingsFileRead copy = ReadSettingsFile(EnvConfigCopyPath(), GetACP());
    if (copy.file == ConfigRead::kUnreadable) return WriteRecordAlone(values);
    settingsFiles_.copyUnread = false;
    settingsFiles_.damagedCopy = copy.Damaged() || copy.guessed.any();
    settingsFiles_.lateCopy = copy;
    read_now = true;
  }
  // The run goes on with what it started with (an update may be under way in its game folder);
  // the files get what the start would have read, and the record is mended as the start would
  // have mended it.
  SettingsRepair told = SettingsRepair::kNone;
  if (settingsFiles_.lateCopy) {
    const MergedSettings filled =
        FillFromCopy(values, settingsFiles_.origins, *settingsFiles_.lateCopy, FolderHoldsGame);
    values = filled.settings;
    if (read_now && filled.guessOverruled) {
      settingsFiles_.damagedRecord = true;
      told = settingsFiles_.lateCopy->Good() ? SettingsRepair::kRestored : SettingsRepair::kSalvaged;
    }
  }
  const std::string text = WriteEnvConfig(values);
  if (!WriteSettingsRecord(text)) return SettingsRepair::kNotSaved;
  // Not written now, the copy is brought in step at the next save or start.
  if (AnyKnown(settingsFiles_.origins) && !WriteSettingsCopy(text)) return SettingsRepair::kCopyNotSaved;
  return told;
}

bool LauncherContext::SaveSettings(bool tellNow) {
  const SettingsRepair written = WriteSettingsFiles();
  if (written == SettingsRepair::kNone) return true;
  settingsRepair = written;
  if (tellNow && mainWindow) PostSettingsNotice(*this);
  return SettingsSaved(written);
}

bool LauncherContext::SaveEnvConfig() { return SaveSettings(true); }

void LauncherContext::ChangeGameFolder(const std::wstring& folder) {
  settings.Update([&folder](LauncherSettings& s) { s.gamePath = folder; });
  // The player's choice, even of the folder that stood in: it may be written over the copy now.
  settingsFiles_.origins[kGamePathMember] = SettingOrigin::kPlayer;
  SaveEnvConfig();
  ReadGameVersion();
  PostToMainWindow(MSG_REFRESH_TEXT, 0, 0);
}

void LauncherContext::ChooseCloseToHide(bool hide) {
  settings.Update([hide](LauncherSettings& s) { s.closeToHide = hide; });
  settingsFiles_.origins[kCloseToHideMember] = SettingOrigin::kPlayer;
  SaveSettings(false);
}

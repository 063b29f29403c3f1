// The player's settings record save\EnvConfig.json and its last good copy EnvConfig.json.bak: how
// the start-up reads and mends them, and how every later save writes them.
#include <windows.h>

#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "app/context/settings_notice.h"
#include "app/files/config_file.h"
#include "app/files/file_util.h"
#include "app/files/working_folders.h"
#include "app/records/language_tables.h"
#include "app/records/settings_file.h"
#include "runtime/module_path.h"

namespace {

std::wstring EnvConfigPath() { return SaveFolderFile(L"EnvConfig.json"); }
// The last good settings record, rewritten with every save: what a damaged record falls back to.
std::wstring EnvConfigCopyPath() { return SaveFolderFile(L"EnvConfig.json.bak"); }

// The copy is written only from good records, so only a good one is taken.
SettingsFileRead ReadSettingsCopy(LauncherSettings& settings) {
  LauncherSettings copy = settings;
  const SettingsFileRead read = ReadSettingsFile(EnvConfigCopyPath(), copy, false, GetACP());
  if (read.Good()) settings = copy;
  return read;
}

}  // namespace

std::wstring FirstRunGameFolder(const std::wstring& launcherFolder) {
  if (CanOpenForReading(NormalizeFolderPathW(launcherFolder, true) + L"TOLV.exe"))
    return NormalizeFolderPathW(launcherFolder, false);
  return GetDefaultInstallFolder();
}

// One rule for every start: the first-run defaults, the last good copy over them, then every
// member of the record that has its kind over that (the record is newer). A record that is not
// good is damaged: it is kept aside, a sound record holding what could be read is written over
// it, and the player is told. A file that cannot be read now is never written over.
void LauncherContext::LoadSettingsOnStartup() {
  LauncherSettings loaded;
  loaded.languageType = LanguageTypeForLocale(GetUserDefaultLCID());
  loaded.gamePath = FirstRunGameFolder(nbase::ModuleFolder());
  const SettingsFileRead copy = ReadSettingsCopy(loaded);
  const bool copyGood = copy.Good();
  const SettingsFileRead record = ReadSettingsFile(EnvConfigPath(), loaded, copyGood, GetACP());
  settings.Set(loaded);

  settingsFiles_ = SettingsFilesHeld();
  settingsRepair = SettingsRepair::kNone;
  settingsFiles_.recordUnread = record.file == ConfigRead::kUnreadable;
  settingsFiles_.copyUnread = copy.file == ConfigRead::kUnreadable;
  // With the copy unread, a folder no file named is a stand-in: the copy may name the real one.
  if (settingsFiles_.copyUnread && !record.members.gameFolder) settingsFiles_.standInFolder = loaded.gamePath;

  if (settingsFiles_.recordUnread) {
    settingsRepair = SettingsRepair::kUnreadable;
    return;
  }
  if (record.Good()) {
    if (!settingsFiles_.copyUnread) KeepSettingsCopyInStep();
    return;
  }
  const bool damaged = record.file != ConfigRead::kMissing;
  settingsFiles_.damagedRecord = damaged;
  // A record gone from beside its good copy is no first run: the launcher only ever replaces it
  // whole.
  if (damaged || copyGood) settingsRepair = copyGood ? SettingsRepair::kRestored : SettingsRepair::kSalvaged;
  // A copy that cannot be read now may be the good one: the start writes neither file, and the
  // saves of this run keep the stand-in folder out of both.
  if (settingsFiles_.copyUnread) return;
  // Offered once the choice can be kept, when neither file told it.
  offerCloseOptions = closeOptionsPending = !copyGood && !record.members.closeChoice;
  // The copy holds what was read from a file, never bare defaults: a good copy taken now, or what
  // a damaged record still held when there was no good copy to lose.
  if (WriteSettingsFiles(copyGood || record.members.taken > 0)) return;
  settingsRepair = damaged || copyGood ? SettingsRepair::kNotRepaired : SettingsRepair::kNotSaved;
}

// A record that reads well is the last good one: the copy follows it (also when it was written by
// an older launcher that kept no copy, or edited by hand).
void LauncherContext::KeepSettingsCopyInStep() {
  const std::string text = WriteEnvConfig(settings.Get());
  std::string copy;
  if (ReadSmallFile(EnvConfigCopyPath(), copy) && copy == text) return;
  // Not written now, it is brought in step at the next start or save.
  WriteTextFileW(EnvConfigCopyPath(), text);
}

bool LauncherContext::LoadEnvConfig() {
  LauncherSettings loaded = settings.Get();
  if (!ReadSettingsFile(EnvConfigPath(), loaded, false, GetACP()).Good()) return false;
  settings.Set(loaded);
  return true;
}

// Each file is replaced whole through a temporary, and the copy is written from the same bytes
// (never copied from the record on disk) once the record is in place: a crash at any moment leaves
// at least one good record.
bool LauncherContext::WriteSettingsFiles(bool withCopy) {
  if (settingsFiles_.recordUnread) return false;
  if (settingsFiles_.damagedRecord) {
    if (!KeepCorruptFileAside(EnvConfigPath())) return false;
    settingsFiles_.damagedRecord = false;
  }
  const LauncherSettings current = settings.Get();
  const bool knownFolder = !settingsFiles_.standInFolder || current.gamePath != *settingsFiles_.standInFolder;
  const std::string text = WriteEnvConfig(current, knownFolder);
  if (!WriteTextFileW(EnvConfigPath(), text)) return false;
  // Not written now, the copy is brought in step with the record at the next start.
  if (withCopy && knownFolder) WriteTextFileW(EnvConfigCopyPath(), text);
  return true;
}

bool LauncherContext::SaveEnvConfig() {
  if (WriteSettingsFiles(true)) return true;
  settingsRepair = SettingsRepair::kNotSaved;
  if (mainWindow) PostSettingsNotice(*this);
  return false;
}

void LauncherContext::ChangeGameFolder(const std::wstring& folder) {
  settings.Update([&folder](LauncherSettings& s) { s.gamePath = folder; });
  // The player's choice, even of the folder that stood in: it may be written over the copy now.
  settingsFiles_.standInFolder.reset();
  SaveEnvConfig();
  ReadGameVersion();
  PostToMainWindow(MSG_REFRESH_TEXT, 0, 0);
}

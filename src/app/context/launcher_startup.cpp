// The start-up load of the launcher context and its two record files.
#include <windows.h>

#include "app/system/command_line.h"
#include "app/files/config_file.h"
#include "app/json/cut_json_object.h"
#include "app/files/file_util.h"
#include "app/startup/fonts.h"
#include "app/records/language_tables.h"
#include "app/context/launcher_context.h"
#include "app/files/replace_file.h"
#include "app/files/working_folders.h"
#include "runtime/module_path.h"
#include "ui/core/text_util.h"

namespace {

constexpr int kJapaneseIndex = 2;
constexpr int kKoreanIndex = 3;

std::wstring EnvConfigPath() { return SaveFolderFile(L"EnvConfig.json"); }
// The last good settings record, rewritten with every save: what a damaged record falls back to.
std::wstring EnvConfigCopyPath() { return SaveFolderFile(L"EnvConfig.json.bak"); }
std::wstring DownloadLogPath() { return SaveFolderFile(L"Log.json"); }

// A file that is missing may be written with defaults at once; a corrupt one only after it was
// set aside; one that exists but cannot be read is left alone.
bool MayWriteDefaults(ConfigRead read, const std::wstring& path) {
  if (read == ConfigRead::kMissing) return true;
  return read == ConfigRead::kInvalid && SetAsideCorruptFile(path);
}

// A settings file read over settings: every known member of its kind is taken, also from a
// damaged record.
struct SettingsFileRead {
  ConfigRead file;
  EnvConfigRead members;

  bool Good() const { return file == ConfigRead::kObject && members.Good(); }
};

// The members a record cut short (or spoilt after some of them) still holds before the cut.
bool ReadCutRecord(const std::wstring& path, Json::Value& root) {
  std::string text;
  return ReadSmallFile(path, text) && ParseCutJsonObject(text, root);
}

SettingsFileRead ReadSettingsFile(const std::wstring& path, LauncherSettings& settings) {
  Json::Value root;
  SettingsFileRead read{ReadConfigObject(path, root), {}};
  if (read.file == ConfigRead::kObject || (read.file == ConfigRead::kInvalid && ReadCutRecord(path, root)))
    read.members = ReadEnvConfig(root, settings);
  return read;
}

// The copy is written only from good records, so only a good one is taken (kInvalid otherwise).
ConfigRead ReadSettingsCopy(LauncherSettings& settings) {
  LauncherSettings copy = settings;
  const SettingsFileRead read = ReadSettingsFile(EnvConfigCopyPath(), copy);
  if (read.file != ConfigRead::kObject) return read.file;
  if (!read.Good()) return ConfigRead::kInvalid;
  settings = copy;
  return ConfigRead::kObject;
}

// The set_language code, when it names one of the table's languages.
int CommandLineLanguage() {
  const CommandLineOverrides& overrides = GetCommandLineOverrides();
  if (!overrides.languageOverrideSet) return -1;
  std::string code;
  ui::TextUtil::WideToCodePage(overrides.languageOverride, code, CP_ACP);
  return FindLanguageIndex(code.c_str());
}

}  // namespace

std::wstring FirstRunGameFolder(const std::wstring& launcherFolder) {
  if (CanOpenForReading(NormalizeFolderPathW(launcherFolder, true) + L"TOLV.exe"))
    return NormalizeFolderPathW(launcherFolder, false);
  return GetDefaultInstallFolder();
}

// One rule for every start: the first-run defaults, the last good copy over them, then every
// member of the record that has its kind over that (the record is newer than its copy). A record
// that is not good is damaged: it is kept aside, a sound record holding what could be read is
// written, and the player is told.
void LauncherContext::LoadSettingsOnStartup() {
  LauncherSettings loaded;
  loaded.languageType = LanguageTypeForLocale(GetUserDefaultLCID());
  loaded.gamePath = FirstRunGameFolder(nbase::ModuleFolder());
  const ConfigRead copy = ReadSettingsCopy(loaded);
  const SettingsFileRead record = ReadSettingsFile(EnvConfigPath(), loaded);
  settings.Set(loaded);

  if (record.file == ConfigRead::kUnreadable) return;
  if (record.Good()) {
    KeepSettingsCopyInStep();
    return;
  }
  const bool copyGood = copy == ConfigRead::kObject;
  // A record gone from beside its good copy is no first run: the launcher only ever replaces it
  // whole.
  if (record.file != ConfigRead::kMissing || copyGood)
    settingsRepair = copyGood ? SettingsRepair::kRestored : SettingsRepair::kSalvaged;
  // A copy that cannot be read now may be the good one: both files wait for a start that reads it.
  if (copy == ConfigRead::kUnreadable) return;
  if (record.file != ConfigRead::kMissing && !SetAsideCorruptFile(EnvConfigPath())) return;
  // Offered once the choice can be kept, when neither file told it.
  offerCloseOptions = closeOptionsPending = !copyGood && !record.members.closeChoice;
  const std::string text = WriteEnvConfig(settings.Get());
  WriteTextFileW(EnvConfigPath(), text);
  // The copy holds what was read from a file, never bare defaults: a good copy taken now, or what
  // a damaged record still held when there was no good copy to lose.
  if (copyGood || record.members.taken > 0) WriteTextFileW(EnvConfigCopyPath(), text);
}

// A record that reads well is the last good one: the copy follows it (also when it was written by
// an older launcher that kept no copy, or edited by hand).
void LauncherContext::KeepSettingsCopyInStep() {
  const std::string text = WriteEnvConfig(settings.Get());
  std::string copy;
  if (ReadSmallFile(EnvConfigCopyPath(), copy) && copy == text) return;
  WriteTextFileW(EnvConfigCopyPath(), text);
}

void LauncherContext::LoadOnStartup() {
  if (!IsDirectoryW(GetSaveFolderW())) MakeDirectoryPathW(GetSaveFolderW());
  offerCloseOptions = false;
  closeOptionsPending = false;

  if (!LoadExtraConfig()) installPackageType.clear();

  LoadSettingsOnStartup();

  ConfigRead log = ReadDownloadLogFile();
  if (log != ConfigRead::kObject && MayWriteDefaults(log, DownloadLogPath())) SaveDownloadLog();

  LoadGid();

  int override_index = CommandLineLanguage();
  UiHooks hooks = GetUiHooks();
  settings.Update([&](LauncherSettings& s) {
    if (s.gamePath.empty()) s.gamePath = GetDefaultInstallFolder();
    if (override_index >= 0) s.languageType = override_index;
    // Korean is never used, whether it came from the locale, the file or the command line.
    if (s.languageType == kKoreanIndex) s.languageType = kJapaneseIndex;
    s.languageCode = LanguageCodeOfIndex(s.languageType);
  });
  if (hooks.setProgramChannel) hooks.setProgramChannel(L"JP");
  if (hooks.setImageLanguageOverride) {
    std::wstring code;
    ui::TextUtil::Utf8ToWide(kLanguageCodes[kJapaneseIndex], code);
    hooks.setImageLanguageOverride(code);
  }

  RemoveStaleTemporaries();
  LoadGateSettings();
  InstallFonts();

  fileRenameMap = {
      {L"TOLV_Data/Resources/unity_default_resources", L"TOLV_Data/Resources/unity default resources"},
      {L"TOLV_Data/Plugins/x86_64/VuplexWebViewChromium/Vuplex_WebView.vuplex",
       L"TOLV_Data/Plugins/x86_64/VuplexWebViewChromium/Vuplex WebView.vuplex"},
  };
}

// A kill between writing and moving a rewritten file leaves its temporary file behind: the
// launcher's records, the update folder's downloads, resume files and patch outputs, the game's
// version maps.
void LauncherContext::RemoveStaleTemporaries() {
  RemoveStaleTemporaryFiles(L".", false);
  RemoveStaleTemporaryFiles(GetSaveFolderW(), false);
  RemoveStaleTemporaryFiles(GetUpdateFolderW(), true);
  const std::wstring gameFolder = settings.Get().gamePath;
  if (!gameFolder.empty()) RemoveStaleTemporaryFiles(gameFolder, false);
}

bool LauncherContext::LoadEnvConfig() {
  LauncherSettings loaded = settings.Get();
  if (!ReadSettingsFile(EnvConfigPath(), loaded).Good()) return false;
  settings.Set(loaded);
  return true;
}

// Each file is replaced whole through a temporary, and the copy is written from the same bytes
// (never copied from the record on disk): a crash at any moment leaves at least one good record.
void LauncherContext::SaveEnvConfig() {
  const std::string text = WriteEnvConfig(settings.Get());
  WriteTextFileW(EnvConfigPath(), text);
  WriteTextFileW(EnvConfigCopyPath(), text);
}

ConfigRead LauncherContext::ReadDownloadLogFile() {
  Json::Value root;
  ConfigRead read = ReadConfigObject(DownloadLogPath(), root);
  if (read != ConfigRead::kObject) return read;
  DownloadRecord record = GetDownloadRecord();
  ReadDownloadRecord(root, record);
  firstInstall = record.firstInstall;
  downloadSize = record.downloadSize;
  downloadSpeed = record.downloadSpeed;
  downloadTime = record.downloadTime;
  downloadVersion.Set(record.downloadVersion);
  return read;
}

bool LauncherContext::LoadDownloadLog() { return ReadDownloadLogFile() == ConfigRead::kObject; }

void LauncherContext::SaveDownloadLog() {
  const std::wstring path = DownloadLogPath();
  const std::string text = WriteDownloadRecord(GetDownloadRecord());
  // Saved at every exit: a file that holds the record already is left as it is, rather than
  // replaced and waited for on the disk.
  uint64_t size = 0;
  std::string stored;
  if (GetFileSize64W(path, size) && size == text.size() && ReadTextFileW(path, stored) && stored == text) return;
  WriteTextFileW(path, text);
}

DownloadRecord LauncherContext::GetDownloadRecord() const {
  DownloadRecord record;
  record.firstInstall = firstInstall;
  record.downloadSize = downloadSize;
  record.downloadSpeed = downloadSpeed;
  record.downloadTime = downloadTime;
  record.downloadVersion = downloadVersion.Get();
  return record;
}

void LauncherContext::LoadGid() {
  gid.clear();
  if (ReadSmallFile(SaveFolderFile(L"gid.txt"), gid)) return;
  // Without a game folder there is no second place to look (not the drive's root).
  std::wstring game_folder = settings.Get().gamePath;
  if (game_folder.empty()) return;
  if (!ReadSmallFile(NormalizeFolderPathW(game_folder, true) + L"save\\gid.txt", gid)) gid.clear();
}

// The start-up load of the launcher context and its two record files.
#include <windows.h>

#include "app/system/command_line.h"
#include "app/files/config_file.h"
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

std::wstring DownloadLogPath() { return SaveFolderFile(L"Log.json"); }

// A file that is missing may be written with defaults at once; a corrupt one only once a copy of
// it is kept aside; one that exists but cannot be read is left alone.
bool MayWriteDefaults(ConfigRead read, const std::wstring& path) {
  if (read == ConfigRead::kMissing) return true;
  return read == ConfigRead::kInvalid && KeepCorruptFileAside(path);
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

void LauncherContext::LoadOnStartup() {
  if (!IsDirectoryW(GetSaveFolderW())) MakeDirectoryPathW(GetSaveFolderW());
  offerCloseOptions = false;
  closeOptionsPending = false;

  if (!LoadExtraConfig()) installPackageType.clear();

  LoadSettingsOnStartup();

  ConfigRead log = ReadDownloadLogFile();
  downloadLogUnread_ = log == ConfigRead::kUnreadable;
  // A write that fails here leaves the file as it was; the save at exit tries again.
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

bool LauncherContext::SaveDownloadLog() {
  // What another program held at start is not replaced by what this run made up in its place.
  if (downloadLogUnread_) return false;
  const std::wstring path = DownloadLogPath();
  const std::string text = WriteDownloadRecord(GetDownloadRecord());
  // Saved at every exit: a file that holds the record already is left as it is, rather than
  // replaced and waited for on the disk.
  uint64_t size = 0;
  std::string stored;
  if (GetFileSize64W(path, size) && size == text.size() && ReadTextFileW(path, stored) && stored == text) return true;
  return WriteTextFileW(path, text);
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

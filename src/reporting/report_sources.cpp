/*
 * Gathers in one structure what the usage reports say about launcher, player and machine, so that
 * the event builders need no access to the system. GatherReportSources reads the launcher context,
 * the download manager, the registry and system queries, and the helpers bring texts from wide or
 * ANSI form to UTF-8. The figures are a picture of one moment and are read anew on each call.
 */
#include "reporting/report_sources.h"

#include <windows.h>

#include <cstdio>
#include <ctime>

#include "app/system/device_id.h"
#include "app/context/disk_space.h"
#include "app/game/game_launch.h"
#include "app/context/launcher_context.h"
#include "app/registry/registry.h"
#include "app/system/system_info.h"
#include "ui/core/text_util.h"
#include "update/download/download_manager.h"

namespace {

const wchar_t kCryptographyKey[] = L"SOFTWARE\\Microsoft\\Cryptography\\";
const wchar_t kProductKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\";
// The launcher names its own folder this way when it builds the paths of its files.
const char kLauncherFolder[] = ".";
// The download manager's lowest speed until one is measured: not a speed to report.
const int64_t kNoLowestSpeedYet = 100000000000LL;

// The bytes are read as unsigned, because with a signed char a byte such as 0xC3 would be negative
// and never reach 0x80.
bool IsAscii(const std::string& text) {
  for (unsigned char byte : text) {
    if (byte >= 0x80) return false;
  }
  return true;
}

std::string ToUtf8(const std::wstring& text) {
  std::string out;
  ui::TextUtil::WideToCodePage(text, out, CP_UTF8);
  return out;
}

// The hook is optional: without it the language code from the settings stands in for the one the
// UI shows.
std::string UiLanguage(LauncherContext& context, const LauncherSettings& settings) {
  UiHooks hooks = context.GetUiHooks();
  if (!hooks.getLanguageCode) return settings.languageCode;
  return ToUtf8(hooks.getLanguageCode());
}

// The date is filled first because the event time is put together from it: "2024-03-05" and
// "07:08:09" give "2024-03-05 07:08:09".
void ReadDateTime(ReportSources& sources) {
  std::string time;
  GetUtcDateTime(sources.eventDate, time);
  sources.eventTime = sources.eventDate + " " + time;
  sources.createdAt = static_cast<int64_t>(std::time(nullptr));
}

}  // namespace

// Pure ASCII is returned as it is; other text goes to UTF-16 and back, and this round trip is what
// replaces broken sequences.
std::string ValidUtf8(const std::string& text) {
  if (IsAscii(text)) return text;
  std::wstring wide;
  ui::TextUtil::CodePageToWide(text, wide, CP_UTF8);
  return ToUtf8(wide);
}

// ASCII bytes mean the same in UTF-8, so only other texts need the way through UTF-16. The input
// must be in the ANSI code page: UTF-8 given here would be converted a second time.
std::string AnsiToUtf8(const std::string& text) {
  if (IsAscii(text)) return text;
  std::wstring wide;
  ui::TextUtil::CodePageToWide(text, wide, CP_ACP);
  return ToUtf8(wide);
}

bool SystemCountryName(std::string& country) {
  wchar_t name[260] = {};
  // The query returns 0 on failure, and country is then left untouched.
  if (GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_SISO3166CTRYNAME, name, 260) == 0) return false;
  country = ToUtf8(name);
  return true;
}

std::string FreeSpaceGiB(const std::wstring& path) {
  uint64_t total = 0;
  uint64_t available = 0;
  if (!GetDiskSpaceW(path, total, available)) return "0.000";
  char text[64];
  // 1073741824 is 1024 to the third power: 1610612736 free bytes give "1.500".
  std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(available) / 1073741824.0);
  return text;
}

ReportSources GatherReportSources(LauncherContext& context, DownloadManager& manager) {
  ReportSources sources;
  // One copy serves the whole function, so language, game path and speed limit come from the same
  // state of the settings.
  const LauncherSettings settings = context.settings.Get();
  ReadDateTime(sources);
  sources.installPackageType = context.installPackageType;
  sources.deviceId = GetDeviceId();
  sources.machineGuid = AnsiToUtf8(ReadHklmStringA(kCryptographyKey, "MachineGuid"));
  sources.language = settings.languageCode;
  sources.gid = context.gid;
  sources.localGameVersion = context.localGameVersion.Get();
  sources.remoteGameVersion = context.remoteGameVersion.Get();
  sources.requestedRemoteVersion = context.remoteMapVersion.Get();
  sources.ipAddress = context.ipAddress;
  sources.osBuild = GetOsBuildInfo();
  sources.cpuName = AnsiToUtf8(GetCpuName());
  // The flag is kept beside the text so that a builder can leave the country out when the query
  // failed.
  sources.hasCountry = SystemCountryName(sources.country);
  // Until a speed is measured the manager holds the starting mark of 100000000000, which is
  // reported as 0; a measured 2097152 passes unchanged.
  sources.lowestSpeed = manager.minSpeed < kNoLowestSpeedYet ? manager.minSpeed : 0;
  sources.highestSpeed = manager.maxSpeed;
  sources.lowestSpeedLocation = ValidUtf8(manager.minSpeedFile);  // a download path: UTF-8
  sources.gameFolder = ToUtf8(settings.gamePath);
  sources.launcherFolder = kLauncherFolder;
  sources.updateSpeedLimit = settings.downloadSpeed;
  sources.uiLanguage = UiLanguage(context, settings);
  sources.productName = AnsiToUtf8(ReadHklmStringA(kProductKey, "ProductName"));
  sources.freeSpace = FreeSpaceGiB(settings.gamePath);
  sources.preDownloadVersion = context.preDownloadVersion.Get();
  sources.gameRunning = IsGameRunning();
  return sources;
}

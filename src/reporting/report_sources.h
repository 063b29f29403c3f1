#pragma once

#include <cstdint>
#include <string>

class LauncherContext;
class DownloadManager;

// The game's package identifier as the publisher's services know it.
constexpr const char* kPackageIdentifier = "jp.tolvlauncher.game.tolv";
// The game's number at the tracking service.
constexpr const char* kTrackingGameId = "10043";

// What the usage reports say about the launcher, the player and the machine, gathered on thread 1
// when an event is built. Every text is UTF-8.
struct ReportSources {
  std::string eventDate;  // UTC "2024-03-05"
  std::string eventTime;  // UTC "2024-03-05 07:08:09"
  int64_t createdAt = 0;  // seconds since 1970-01-01 UTC
  std::string installPackageType;
  std::string deviceId;
  std::string machineGuid;
  std::string language;
  std::string gid;
  std::string localGameVersion;
  std::string remoteGameVersion;
  std::string requestedRemoteVersion;
  std::string ipAddress;
  std::string osBuild;
  std::string cpuName;
  bool hasCountry = false;
  std::string country;
  int64_t lowestSpeed = 0;  // bytes per second; 0 until one is measured
  int64_t highestSpeed = 0;
  std::string lowestSpeedLocation;
  std::string gameFolder;
  std::string launcherFolder;
  int32_t updateSpeedLimit = 0;  // KB/s, whether or not the limit is on
  std::string uiLanguage;
  std::string productName;
  std::string freeSpace;  // GiB "%.3f" on the game folder's drive
  std::string preDownloadVersion;
  bool gameRunning = false;
};

// Thread 1 (the context's T1 fields and the manager are read there).
ReportSources GatherReportSources(LauncherContext& context, DownloadManager& manager);

// The text as valid UTF-8: sequences that are not become U+FFFD, so that no event carries bytes
// its reader cannot decode.
std::string ValidUtf8(const std::string& text);
// A text in the ANSI code page as UTF-8.
std::string AnsiToUtf8(const std::string& text);
// The system default locale's ISO 3166 country name; false when the query fails.
bool SystemCountryName(std::string& country);
// Free bytes for the user on the path's drive in GiB "%.3f"; "0.000" when they cannot be read.
std::string FreeSpaceGiB(const std::wstring& path);

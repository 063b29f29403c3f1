/*
 * Builds the texts of the usage reports from an event and the gathered sources. Four builders fill
 * an EventObject and return it as JSON, while the attribution builder lists name and value pairs
 * and returns a query string. The functions send nothing and keep no state, so the same input
 * gives the same text. Some members appear only for certain actions, steps or event names, and the
 * small predicates at the top decide this.
 */
#include "reporting/usage_event_builders.h"

#include <json/json.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "app/versions/version_map.h"
#include "update/download/query_encoding.h"

namespace {

// Compared with the print info exactly as it arrives, without lowering, so its case matters.
const char kRunGame[] = "rungame";
// Compared with the step after LowerAscii, so it has to stay in lower case.
const char kPreInstallStep[] = "pre_install";

// A report under construction: every member a text, always valid UTF-8.
class EventObject {
 public:
  // These two members open every JSON report, so a builder only names its log type.
  explicit EventObject(const char* logType) {
    Add("log_type", logType);
    Add("game_id", kTrackingGameId);
  }
  // The one way into root_, which is why no text escapes the UTF-8 repair. A key added twice keeps
  // its last value.
  void Add(const char* key, const std::string& value) { root_[key] = ValidUtf8(value); }
  void AddWhen(bool present, const char* key, const std::string& value) {
    if (present) Add(key, value);
  }
  void AddDateTime(const ReportSources& sources) {
    Add("event_date", sources.eventDate);
    Add("event_time", sources.eventTime);
  }
  std::string Text() const {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, root_);
  }

 private:
  // Starts as an object, so even a report without members would be written as {} and not as null.
  Json::Value root_{Json::objectValue};
};

// Divides by 1024 * 1024: 1572864 bytes per second give "1.500", and a speed not yet measured,
// which is 0, gives "0.000".
std::string MebibytesPerSecond(int64_t bytesPerSecond) {
  char text[64];
  std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(bytesPerSecond) / 1048576.0);
  return text;
}

void AddSpeedStatistics(EventObject& object, const ReportSources& sources) {
  object.Add("lowest_speed", MebibytesPerSecond(sources.lowestSpeed));
  object.Add("highest_speed", MebibytesPerSecond(sources.highestSpeed));
  object.Add("lowest_speed_location", sources.lowestSpeedLocation);
}

// The finished or paused downloads carry their figures.
bool CarriesDownloadFigures(const std::string& actionId) {
  // The ids are compared as text, so "15" matches but "015" does not.
  return actionId == "15" || actionId == "17" || actionId == "22";
}

bool CarriesEventValues(const std::string& eventName) {
  return eventName == "click_launch_pause_game" || eventName == "download_game_finish" ||
         eventName == "update_game_finish";
}

// Whether a pre-downloaded next version waits and the game is (about to be) played.
std::string InstallPlayText(bool launching, const ReportSources& sources) {
  // "-1" stands for no waiting version, "0" for one that waits while the game is not played, and
  // "1" for one that waits while it runs or is being started.
  if (sources.preDownloadVersion.empty()) return "-1";
  // Only a result of 1 counts as a waiting version; any other leaves the answer at "-1", even
  // while the game runs.
  if (ComparePreDownloadVersion(sources.preDownloadVersion, sources.localGameVersion,
                                sources.remoteGameVersion) != 1) {
    return "-1";
  }
  // The start has to be passed in as a flag, because the game may not be running yet when its
  // start is reported.
  return launching || sources.gameRunning ? "1" : "0";
}

}  // namespace

// Changes only A to Z and leaves other bytes alone, so it does not depend on the locale and cannot
// damage UTF-8 sequences.
std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string BuildUiClickEvent(const UiClickUsageEvent& event, const ReportSources& sources) {
  EventObject object("qzrolepcstarteruiclick");
  object.Add("install_package_type", sources.installPackageType);
  object.Add("pc_id", sources.deviceId);
  object.Add("uitype", event.uiType);
  object.Add("action", LowerAscii(event.action));
  object.AddDateTime(sources);
  return object.Text();
}

std::string BuildLauncherDetailEvent(const LauncherDetailUsageEvent& event, const ReportSources& sources) {
  EventObject object("qzrolepclauncherdetail");
  // Both members carry the same value, the machine GUID.
  object.Add("idfa", sources.machineGuid);
  object.Add("machine_guid", sources.machineGuid);
  object.Add("install_package_type", sources.installPackageType);
  object.Add("channel", sources.gid);
  object.Add("game_version", sources.localGameVersion);
  // Taken from remoteGameVersion here, while the launcher event fills the same key from
  // requestedRemoteVersion.
  object.Add("download_game_version", sources.remoteGameVersion);
  object.Add("language", sources.language);
  object.Add("cpu", sources.cpuName);
  object.Add("system_type", "win");
  object.Add("system_ver", sources.osBuild);
  object.Add("action_id", event.actionId);
  object.Add("pkg", kPackageIdentifier);
  object.Add("ip", sources.ipAddress);
  // The key is left out when the country query failed, instead of being sent empty.
  object.AddWhen(sources.hasCountry, "country", sources.country);
  // For other action ids the speed, size and time given with the event are dropped, and the speed
  // statistics are left out too.
  if (CarriesDownloadFigures(event.actionId)) {
    object.Add("speed", event.speed);
    object.Add("size", event.size);
    object.Add("download_time", event.downloadTime);
    AddSpeedStatistics(object, sources);
  }
  object.AddDateTime(sources);
  return object.Text();
}

std::string BuildLauncherEvent(const LauncherUsageEvent& event, const ReportSources& sources) {
  EventObject object("qzrolepclauncher");
  const std::string step = LowerAscii(event.step);
  // A copy, because the game start below clears it while the event stays const.
  std::string printInfo = event.printInfo;
  object.Add("machine_guid", sources.machineGuid);
  object.Add("pc_id", sources.deviceId);
  object.Add("install_package_type", sources.installPackageType);
  object.Add("action_type", LowerAscii(event.actionType));
  object.Add("step", step);
  object.AddDateTime(sources);
  object.Add("language", sources.language);
  object.Add("install_game_path", sources.gameFolder);
  object.Add("install_launcher_path", sources.launcherFolder);
  object.Add("speed", event.speed);
  object.Add("size", event.size);
  // The limit goes out as text like the other members: 512 becomes "512".
  object.Add("limit_speed", std::to_string(sources.updateSpeedLimit));
  object.Add("ip", sources.ipAddress);
  object.Add("system_language", sources.uiLanguage);
  object.Add("system", sources.productName);
  AddSpeedStatistics(object, sources);
  object.Add("game_version", sources.localGameVersion);
  object.Add("download_game_version", sources.requestedRemoteVersion);
  object.Add("left_capacity", sources.freeSpace);
  if (step == kPreInstallStep) {
    // The game start reports itself through its print info, which is then not a message.
    const bool launching = printInfo == kRunGame;
    // Example: step "PRE_INSTALL" with print info "rungame" and a waiting version gives
    // if_install_play "1" and an empty print_info.
    if (launching) printInfo.clear();
    object.Add("if_install_play", InstallPlayText(launching, sources));
  }
  // Added after the step is handled, so that a cleared print info is what goes out.
  object.Add("print_info", printInfo);
  return object.Text();
}

std::string BuildSettingEvent(const SettingUsageEvent& event, const ReportSources& sources) {
  EventObject object("qzrolepcstartersetting");
  object.Add("pc_id", sources.deviceId);
  object.Add("language", sources.language);
  object.Add("machine_guid", sources.machineGuid);
  object.Add("install_package_type", sources.installPackageType);
  // An empty text means the event has no value for this setting, and the key is then left out.
  object.AddWhen(!event.autostart.empty(), "if_autostart", event.autostart);
  object.AddWhen(!event.closeSet.empty(), "close_set", event.closeSet);
  // Both limits come from the event itself, not from the limit held in the sources.
  object.Add("install_speed_limit", std::to_string(event.updateSpeedLimit));
  object.Add("pre_install_speed_limit", std::to_string(event.preDownloadSpeedLimit));
  object.AddDateTime(sources);
  return object.Text();
}

std::string BuildAttributionQuery(const AttributionUsageEvent& event, const ReportSources& sources) {
  // A vector of pairs keeps the members in the order written here, unlike the JSON reports.
  std::vector<std::pair<std::string, std::string>> members = {
      {"activity_kind", "pc_starter"},
      {"install_package_type", sources.installPackageType},
      {"uuid", sources.machineGuid},
      {"gid", sources.gid},
      {"app_version", sources.localGameVersion},
      {"app_id", kPackageIdentifier},
      {"app_name", kPackageIdentifier},
      {"package_name", kPackageIdentifier},
      {"created_at", std::to_string(sources.createdAt)},
      {"store", "pc"},
      {"game_id", "_ZUL_GAME_JAPAN"},
      {"ip_address", sources.ipAddress},
      {"language", sources.language},
      {"os_version", sources.osBuild},
      {"event_name", event.eventName},
  };
  // The values are read only for the three event names in CarriesEventValues. They stand between
  // event_name and cpu_type, which is why cpu_type is appended afterwards and not listed above.
  if (CarriesEventValues(event.eventName)) {
    members.push_back({"event_value1", event.value1});
    members.push_back({"event_value2", event.value2});
    members.push_back({"event_value3", event.value3});
  }
  members.push_back({"cpu_type", sources.cpuName});
  return BuildQuery(members);
}

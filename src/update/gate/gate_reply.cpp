#include "update/gate/gate_reply.h"

#include <json/json.h>

#include <cstring>
#include <vector>

#include "app/json/json_util.h"
#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "app/versions/version_map.h"
#include "update/download/download_manager.h"
#include "update/states/game_handover.h"
#include "update/states/pass_map_paths.h"
#include "update/states/remote_map_check.h"

namespace {

constexpr char kParseFailed[] = "Parse Failed:";
constexpr char kInvalidDlcAddr[] = "Invalid DlcAddr";

// The hosts of a "DlcAddr": each element's text form, or the value's own. False when something
// has no text form (an array or object where a text belongs).
bool ReadHostList(const Json::Value& value, std::vector<std::string>& hosts) {
  hosts.clear();
  if (!value.isArray()) {
    hosts.emplace_back();
    return JsonValueText(value, hosts.back());
  }
  for (const Json::Value& element : value) {
    hosts.emplace_back();
    if (!JsonValueText(element, hosts.back())) return false;
  }
  return true;
}

// Hands the hosts to the download manager; false when it is left with none (setting.json's
// DlcURLs, when set, replace the reply's).
bool UseDownloadHosts(const std::vector<std::string>& hosts) {
  DownloadManager& manager = DownloadManager::Instance();
  manager.SetSecondaryHosts(hosts);
  return !manager.DlcHostList.empty();
}

// The JSON document held as text in the reply's "Others".
bool ReadOthers(const std::string& reply, Json::Value& others) {
  Json::Value root, held;
  std::string text, error;
  return ParseJsonText(reply, root, error) && FindJsonMember(root, "Others", held) && JsonValueText(held, text) &&
         ParseJsonText(text, others, error);
}

// Only a switch that says yes forces the launcher update: true, a number other than 0, or a text
// other than "", "false" and "0". (A plain false must never force it.)
bool SaysYes(const Json::Value& value) {
  if (value.isBool()) return value.asBool();
  if (value.isNumeric()) return value.asDouble() != 0;
  std::string text;
  return JsonValueText(value, text) && !text.empty() && text != "false" && text != "0";
}

void ApplyLauncherOptions(const Json::Value& others, LauncherContext& context) {
  Json::Value value;
  if (FindJsonMember(others, "PatchOption", value) && value.isInt()) context.patchOption = value.asInt();
  if (FindJsonMember(others, "UseWebExtraParam", value) && value.isBool()) context.useWebExtraParam = value.asBool();
  if (FindJsonMember(others, "DeleteLogTXT", value) && value.isBool()) context.deleteLogTxt = value.asBool();
  if (FindJsonMember(others, "PreDlcCheck", value) && value.isBool()) context.preDlcCheck = value.asBool();
  // Opaque to the launcher: handed to the game when it starts.
  if (FindJsonMember(others, "TransToGame", value)) KeepTransToGame(context, FormatJsonText(value));
}

// A member of the reply's top level (not searched for deeper); null when absent or null.
const Json::Value* TopLevelMember(const Json::Value& root, const char* name) {
  if (!root.isObject()) return nullptr;
  const Json::Value* member = root.find(name, name + strlen(name));
  return member && !member->isNull() ? member : nullptr;
}

GateReplyResult Failed(std::string text) {
  GateReplyResult result;
  result.errorText = std::move(text);
  return result;
}

// The remote game map of "CDN", when it reads as a sound version map and could be kept as the
// temporary map of the pass.
bool TakeRemoteGameMap(const Json::Value& cdn, LauncherContext& context) {
  std::string text, version, error;
  VersionMap map;
  if (!JsonValueText(cdn, text) || !ReadRemoteVersionMap(text, map, version, error)) return false;
  if (!WriteTmpMap(kGamePass, text)) return false;
  // The pass installs this version: the apply list and the apply are checked against it.
  context.remoteGameVersion.Set(version);
  context.versionMaps[kRemoteGameVersionKey].swap(map);
  return true;
}

}  // namespace

GateReplyResult ParseLauncherGateReply(const std::string& reply) {
  LauncherContext& context = LauncherContext::Instance();
  GateReplyResult result;
  Json::Value others, value;
  if (!ReadOthers(reply, others)) return result;
  ApplyLauncherOptions(others, context);
  if (!FindJsonMember(others, "DlcAddr", value)) return result;
  context.forceUpdateLauncher = false;
  std::vector<std::string> hosts;
  if (!ReadHostList(value, hosts) || !UseDownloadHosts(hosts)) return result;
  if (FindJsonMember(others, "ActivityAddr", value) && value.isString()) {
    context.webViewBaseUrl.Set(value.asString());
    // The main window may already stand, its web view built without an address.
    context.PostToMainWindow(MSG_REFRESH_CONTENT, kRefreshWebViewAddress, 0);
  }
  if (FindJsonMember(others, "ForceUpdateLauncher", value) && SaysYes(value)) context.forceUpdateLauncher = true;
  result.ok = true;
  return result;
}

GateReplyResult ParseGameGateReply(const std::string& reply) {
  LauncherContext& context = LauncherContext::Instance();
  Json::Value root;
  std::string error;
  if (!ParseJsonText(reply, root, error)) return Failed(std::string(kParseFailed) + (error.empty() ? "empty reply" : error));
  const Json::Value* dlcAddr = TopLevelMember(root, "DlcAddr");
  if (!dlcAddr) return Failed(kInvalidDlcAddr);
  std::vector<std::string> hosts;
  if (!ReadHostList(*dlcAddr, hosts)) return Failed(std::string(kParseFailed) + "DlcAddr is not a list of texts");
  if (!UseDownloadHosts(hosts)) return Failed(kInvalidDlcAddr);
  GateReplyResult result;
  result.ok = true;
  if (const Json::Value* cdn = TopLevelMember(root, "CDN")) {
    if (cdn->isArray() || cdn->isObject()) return Failed(std::string(kParseFailed) + "CDN is not a text");
    result.carriedRemoteMap = TakeRemoteGameMap(*cdn, context);
  }
  return result;
}

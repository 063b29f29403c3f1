// The publisher's gate configuration (setting.json) and extra configuration (extra_config.txt),
// read once during the start-up load.
#include "app/context/gate_config.h"

#include <climits>

#include "app/files/config_file.h"
#include "app/json/json_text_encoding.h"
#include "app/json/json_util.h"
#include "app/context/launcher_context.h"

// Texts go through TakeExactText, which may refuse them; other non-null values are left to
// JsonValueText.
bool GateText(const Json::Value& value, std::string& text) {
  if (value.isNull()) return false;
  if (value.isString()) return TakeExactText(value, text);
  return JsonValueText(value, text);
}

bool GateSwitch(const Json::Value& value, bool& on) {
  if (!value.isBool() && !value.isNumeric()) return false;
  on = value.asBool();
  return true;
}

// Switches are handled first, then values that fit 32 bits exactly, and only the rest is
// range-checked as a real.
bool GateInt(const Json::Value& value, int32_t& number) {
  if (value.isBool()) {
    number = value.asBool() ? 1 : 0;
    return true;
  }
  if (value.isInt()) {
    number = value.asInt();
    return true;
  }
  if (!value.isDouble()) return false;
  // The bounds are open and one beyond the integer range because the cast cuts toward zero:
  // 2147483647.9 still gives 2147483647, while 2147483648.0 is refused. Not-a-number fails both
  // comparisons.
  double real = value.asDouble();
  // Outside the range (and not-a-number) the library's conversion fails.
  if (!(real > INT_MIN - 1.0 && real < INT_MAX + 1.0)) return false;
  number = static_cast<int32_t>(real);
  return true;
}

// Elements without a text form are skipped and the others keep their order. Entries already in the
// list stay, and a null value adds nothing.
void AppendGateList(const Json::Value& value, std::vector<std::string>& list) {
  std::string text;
  if (!value.isArray()) {
    if (GateText(value, text)) list.push_back(text);
    return;
  }
  for (const Json::Value& element : value) {
    if (GateText(element, text)) list.push_back(text);
  }
}

void LauncherContext::LoadGateSettings() {
  Json::Value root;
  // The publisher's editor may have saved it in the system's code page.
  if (ReadConfigObject(SaveFolderFile(L"setting.json"), root, GetACP()) != ConfigRead::kObject) return;
  // A missing member reads as null, which the converters refuse, so its field keeps its default.
  // That is why their results are not checked, and one bad value does not stop the others.
  GateText(root["GateKey"], gateKey);
  AppendGateList(root["GateURLs"], gateUrls);
  GateSwitch(root["QaGate"], qaGate);
  AppendGateList(root["DlcURLs"], dlcUrls);
  GateText(root["ActivityURL"], activityUrl);
  GateInt(root["RefreshInterval"], refreshInterval);
  GateInt(root["UpdateInterval"], updateInterval);
  GateText(root["TrackURL"], trackUrl);
  GateText(root["AttributionURL"], attributionUrl);
  GateText(root["IpEchoURL"], ipEchoUrl);
  GateSwitch(root["DisableAutoEnterGame"], disableAutoEnterGame);
}

// True says only that the file was read as a JSON object, not that install_package_type was taken
// from it.
bool LauncherContext::LoadExtraConfig() {
  Json::Value root;
  if (ReadConfigObject(SaveFolderFile(L"extra_config.txt"), root, GetACP()) != ConfigRead::kObject) return false;
  TakeExactText(root["install_package_type"], installPackageType);
  return true;
}

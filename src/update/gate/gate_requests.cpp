/*
 * Puts together the two request paths as plain text and strips white space last, so blanks inside
 * the key, version or device id go too.
 */
#include "update/gate/gate_requests.h"

#include <algorithm>

#include "app/system/device_id.h"
#include "app/context/launcher_context.h"

std::string RemoveWhiteSpace(const std::string& text) {
  std::string kept = text;
  // remove_if only moves the kept characters forward; erase then cuts off the leftover tail.
  kept.erase(std::remove_if(kept.begin(), kept.end(),
                            [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }),
             kept.end());
  return kept;
}

std::string BuildGateUrl() {
  const LauncherContext& context = LauncherContext::Instance();
  std::string url = context.gateKey.empty() ? "get/urls?key=WIN10JAPAN_" + context.localGameVersion.Get()
                                            : "get/urls?key=" + context.gateKey;
  url += "&udid=" + GetDeviceId();
  if (context.qaGate) url += "&is_qa=true";
  return RemoveWhiteSpace(url);
}

std::string BuildPreDownloadUrl() { return RemoveWhiteSpace("pre_download?channel=JAPAN&udid=" + GetDeviceId()); }

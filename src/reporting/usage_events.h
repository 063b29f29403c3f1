#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>

// The texts of the usage events that the launcher context's senders hand over on thread 1. The
// usage reporting builds each event from them (adding the members it gathers itself) and posts
// it through the download manager.

// Event "qzrolepclauncher".
struct LauncherUsageEvent {
  std::string printInfo, speed, size, actionType, step;
  int sendNow = 0;  // non-zero: post at once; 0: queue until the next flush
};

// The launcher-detail event, sent at once.
struct LauncherDetailUsageEvent {
  std::string actionId, speed, size, downloadTime;
};

// The attribution request, sent at once.
struct AttributionUsageEvent {
  std::string eventName, value1, value2, value3;
};

// Event "qzrolepcstartersetting"; an empty text leaves its member out.
struct SettingUsageEvent {
  std::string autostart, closeSet;
  int32_t updateSpeedLimit = 0, preDownloadSpeedLimit = 0;
};

using UsageEvent =
    std::variant<LauncherUsageEvent, LauncherDetailUsageEvent, AttributionUsageEvent, SettingUsageEvent>;

// Thread 1: builds and sends one event. Until the usage reporting exists, the event goes to the
// handler installed below, if any, and is otherwise dropped.
void HandleUsageEvent(const UsageEvent& event);

// Installs the receiver of HandleUsageEvent (an empty function removes it).
void SetUsageEventHandler(std::function<void(const UsageEvent&)> handler);

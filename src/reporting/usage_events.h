#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>

// The texts of the usage events that the launcher context's senders hand over on thread 1. The
// usage reporting builds each event from them (adding the members it gathers itself) and posts
// it through the download manager.

// Event "qzrolepcstarteruiclick", queued.
struct UiClickUsageEvent {
  std::string uiType, action;
};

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

using UsageEvent = std::variant<LauncherUsageEvent, LauncherDetailUsageEvent, AttributionUsageEvent,
                                SettingUsageEvent, UiClickUsageEvent>;

// Thread 1: builds one event from the process's launcher context and download manager and sends
// it; or, while a handler is installed, hands the texts to the handler instead.
void HandleUsageEvent(const UsageEvent& event);

class LauncherContext;
class DownloadManager;

// Thread 1: builds the event from the context and the manager and hands it to the manager, at
// once or queued as its kind asks.
void SendUsageEvent(const UsageEvent& event, LauncherContext& context, DownloadManager& manager);

// Installs a receiver that takes the events in place of sending them (an empty function removes
// it and sending resumes): tests that watch what a caller reports, without a network.
void SetUsageEventHandler(std::function<void(const UsageEvent&)> handler);

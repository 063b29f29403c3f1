// The usage-event senders: each copies its texts and hands them to the usage reporting on T1,
// where the event is built and sent. A post that finds no worker thread is lost.
#include "app/context/launcher_context.h"
#include "reporting/usage_events.h"
#include "runtime/thread_registry.h"

namespace {

// The event is captured by value, so the posted task owns its texts and may run after the sender
// has returned and the caller's strings are gone. The struct built by each sender converts to
// UsageEvent here, which lets one function post them all.
void PostUsageEvent(UsageEvent event) {
  nbase::PostTaskToThread(kWorkerThreadId, [event] { HandleUsageEvent(event); });
}

}  // namespace

// sendNow only travels inside the event; the post itself is the same whatever its value.
void LauncherContext::PostLauncherEvent(const std::string& printInfo, const std::string& speed,
                                        const std::string& size, const std::string& actionType,
                                        const std::string& step, int sendNow) {
  PostUsageEvent(LauncherUsageEvent{printInfo, speed, size, actionType, step, sendNow});
}

// The texts arrive by value and are moved on, so a caller that hands over temporaries pays for no
// copy here; the capture in PostUsageEvent still makes one.
void LauncherContext::PostLauncherDetailEvent(std::string actionId, std::string speed, std::string size,
                                              std::string downloadTime) {
  PostUsageEvent(LauncherDetailUsageEvent{std::move(actionId), std::move(speed), std::move(size),
                                          std::move(downloadTime)});
}

void LauncherContext::PostAttributionEvent(std::string eventName, std::string value1, std::string value2,
                                           std::string value3) {
  PostUsageEvent(
      AttributionUsageEvent{std::move(eventName), std::move(value1), std::move(value2), std::move(value3)});
}

// Both limits go into the event as given, with no range check here.
void LauncherContext::PostSettingEvent(const std::string& autostart, const std::string& closeSet,
                                       int32_t updateSpeedLimit, int32_t preDownloadSpeedLimit) {
  PostUsageEvent(SettingUsageEvent{autostart, closeSet, updateSpeedLimit, preDownloadSpeedLimit});
}

void LauncherContext::PostUiClickEvent(const std::string& uiType, const std::string& action) {
  PostUsageEvent(UiClickUsageEvent{uiType, action});
}

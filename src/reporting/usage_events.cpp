/*
 * Turns a usage event into its wire text and posts it through the download manager, unless an
 * installed handler takes the event instead. HandleUsageEvent asks for the handler first and
 * otherwise passes the process-wide context and manager to SendUsageEvent, which gathers the
 * sources once and lets std::visit choose the EventSender overload for the kind held.
 */
#include "reporting/usage_events.h"

#include "app/context/launcher_context.h"
#include "app/context/shared_value.h"
#include "reporting/report_sources.h"
#include "reporting/usage_event_builders.h"
#include "update/download/download_manager.h"

namespace {

SharedValue<std::function<void(const UsageEvent&)>>& Handler() {
  static SharedValue<std::function<void(const UsageEvent&)>> handler;
  return handler;
}

// Builds the wire form of each kind of event and sends it the way that kind goes.
class EventSender {
 public:
  EventSender(const ReportSources& sources, DownloadManager& manager) : sources_(sources), manager_(manager) {}

  void operator()(const UiClickUsageEvent& event) const { Track(BuildUiClickEvent(event, sources_), false); }
  void operator()(const LauncherDetailUsageEvent& event) const {
    Track(BuildLauncherDetailEvent(event, sources_), true);
  }
  // The caller decides the urgency here: sendNow 0 queues the event, while 1 or -1 posts it at
  // once.
  void operator()(const LauncherUsageEvent& event) const {
    Track(BuildLauncherEvent(event, sources_), event.sendNow != 0);
  }
  void operator()(const SettingUsageEvent& event) const { Track(BuildSettingEvent(event, sources_), false); }
  void operator()(const AttributionUsageEvent& event) const {
    manager_.PostEvent(BuildAttributionQuery(event, sources_), manager_.attributionUrl, true);
  }

 private:
  void Track(const std::string& body, bool now) const { manager_.PostEvent(body, manager_.trackingUrl, now); }

  // Held by reference, so the sender must not outlive either; it lives only for the std::visit
  // call.
  const ReportSources& sources_;
  DownloadManager& manager_;
};

}  // namespace

void SendUsageEvent(const UsageEvent& event, LauncherContext& context, DownloadManager& manager) {
  const ReportSources sources = GatherReportSources(context, manager);
  std::visit(EventSender(sources, manager), event);
}

void HandleUsageEvent(const UsageEvent& event) {
  // A local copy: a handler that replaces or removes itself while running does not destroy the
  // function being called.
  std::function<void(const UsageEvent&)> handler = Handler().Get();
  if (handler) {
    handler(event);
    return;
  }
  SendUsageEvent(event, LauncherContext::Instance(), DownloadManager::Instance());
}

void SetUsageEventHandler(std::function<void(const UsageEvent&)> handler) {
  Handler().Set(std::move(handler));
}

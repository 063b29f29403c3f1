#include "reporting/usage_events.h"

#include "app/shared_value.h"

namespace {

SharedValue<std::function<void(const UsageEvent&)>>& Handler() {
  static SharedValue<std::function<void(const UsageEvent&)>> handler;
  return handler;
}

}  // namespace

void HandleUsageEvent(const UsageEvent& event) {
  std::function<void(const UsageEvent&)> handler = Handler().Get();
  if (handler) handler(event);
}

void SetUsageEventHandler(std::function<void(const UsageEvent&)> handler) {
  Handler().Set(std::move(handler));
}

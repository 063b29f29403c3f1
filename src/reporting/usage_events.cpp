#include "reporting/usage_events.h"

#include <mutex>

namespace {

std::mutex& HandlerLock() {
  static std::mutex lock;
  return lock;
}

std::function<void(const UsageEvent&)>& Handler() {
  static std::function<void(const UsageEvent&)> handler;
  return handler;
}

}  // namespace

void HandleUsageEvent(const UsageEvent& event) {
  std::function<void(const UsageEvent&)> handler;
  {
    std::lock_guard<std::mutex> hold(HandlerLock());
    handler = Handler();
  }
  if (handler) handler(event);
}

void SetUsageEventHandler(std::function<void(const UsageEvent&)> handler) {
  std::lock_guard<std::mutex> hold(HandlerLock());
  Handler() = std::move(handler);
}

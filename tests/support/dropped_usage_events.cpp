/*
 * Sets a usage event handler whose body does nothing.
 */
#include "support/dropped_usage_events.h"

#include "reporting/usage_events.h"

void DropUsageEvents() {
  SetUsageEventHandler([](const UsageEvent&) {});
}

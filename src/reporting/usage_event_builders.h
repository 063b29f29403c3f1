#pragma once

#include <string>

#include "reporting/report_sources.h"
#include "reporting/usage_events.h"

// The usage events as they go on the wire, built from the caller's texts and the gathered
// sources. Events are compact JSON objects of texts, members in ascending key order, non-ASCII as
// raw UTF-8; the attribution request is a query text whose values are percent-encoded.

std::string BuildUiClickEvent(const UiClickUsageEvent& event, const ReportSources& sources);
std::string BuildLauncherDetailEvent(const LauncherDetailUsageEvent& event, const ReportSources& sources);
std::string BuildLauncherEvent(const LauncherUsageEvent& event, const ReportSources& sources);
std::string BuildSettingEvent(const SettingUsageEvent& event, const ReportSources& sources);
std::string BuildAttributionQuery(const AttributionUsageEvent& event, const ReportSources& sources);

// The ASCII letters of the text in lower case; other bytes unchanged.
std::string LowerAscii(std::string text);

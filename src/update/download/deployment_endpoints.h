#pragma once

// The publisher's service endpoints built into the launcher (deployment data). setting.json's
// GateURLs, TrackURL, AttributionURL and IpEchoURL replace the gate list and the
// endpoints.

// The directory (gate) service: the primary base URL is tried twice as often as the fallback.
constexpr const char* kPrimaryGateUrl = "https://gate.tolv-launcher.example/launcher/";
constexpr const char* kFallbackGateUrl = "https://gate-backup.tolv-launcher.example/launcher/";
constexpr const char* kTrackingUrl =
    "https://track.tolv-launcher.example/track/json_track?token=5f19d04c7a3e8b26f0c4d917";
// Answers with the caller's public IP address as plain text.
constexpr const char* kIpEchoUrl = "https://ip-echo.tolv-launcher.example/";
constexpr const char* kAttributionUrl = "https://attribution.tolv-launcher.example/v1/adjust";

#pragma once

// Request paths on the directory (gate) hosts. Each is relative to the host the download manager
// tries; white space is taken out, nothing else is encoded.

#include <string>

// "get/urls?key=<GateKey>" (or "key=WIN10JAPAN_<local game version>" without a gate key),
// "&udid=<device id>", and "&is_qa=true" for the QA gate.
std::string BuildGateUrl();

// "pre_download?channel=JAPAN&udid=<device id>".
std::string BuildPreDownloadUrl();

// The text without spaces, tabs, line feeds, vertical tabs, form feeds and carriage returns.
std::string RemoveWhiteSpace(const std::string& text);

#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>

// What the last game download did, saved as save\Log.json. The context keeps these values as
// fields of its own (written on thread 1, saved on thread 0); this record is their snapshot.
struct DownloadRecord {
  bool firstInstall = true;   // no game install has finished yet
  int64_t downloadSize = 0;   // bytes
  int64_t downloadSpeed = 0;  // bytes per second
  int64_t downloadTime = 0;   // seconds
  std::string downloadVersion;
};

// Takes every member of a parsed Log.json object that has the expected kind (the three numbers
// only as non-negative whole numbers); the others keep their values.
void ReadDownloadRecord(const Json::Value& root, DownloadRecord& record);
// The bytes of Log.json for this record (all five members, tab-indented).
std::string WriteDownloadRecord(const DownloadRecord& record);

/*
 * Moves the download record between its struct and JSON text. Reading is lenient, one member at a
 * time: a bad member leaves the field at its earlier value and does not stop the others from being
 * read.
 */
#include "app/records/download_record.h"

#include "app/json/json_util.h"

namespace {

// Sizes, speeds and durations: whole numbers that are not negative (a real without fraction
// counts); anything else keeps the field.
void TakeCount(const Json::Value& root, const char* key, int64_t& field) {
  const Json::Value& value = root[key];
  // The kind check comes first because asInt64 throws on a value it cannot convert. 2048.0 is
  // stored as 2048; 0.5 or a missing key stops here, and -1 stops at the sign test below.
  if (!value.isInt64()) return;
  int64_t count = value.asInt64();
  if (count >= 0) field = count;
}

}  // namespace

void ReadDownloadRecord(const Json::Value& root, DownloadRecord& record) {
  if (!root.isObject()) return;
  const Json::Value& first = root["firstInstall"];
  if (first.isBool()) record.firstInstall = first.asBool();
  TakeCount(root, "downloadSize", record.downloadSize);
  TakeCount(root, "downloadSpeed", record.downloadSpeed);
  TakeCount(root, "downloadTime", record.downloadTime);
  const Json::Value& version = root["downloadVersion"];
  if (version.isString()) record.downloadVersion = version.asString();
}

std::string WriteDownloadRecord(const DownloadRecord& record) {
  Json::Value root(Json::objectValue);
  root["firstInstall"] = record.firstInstall;
  root["downloadSize"] = Json::Int64(record.downloadSize);
  root["downloadSpeed"] = Json::Int64(record.downloadSpeed);
  root["downloadTime"] = Json::Int64(record.downloadTime);
  root["downloadVersion"] = record.downloadVersion;
  return FormatJsonText(root);
}

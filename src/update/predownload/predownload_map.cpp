/*
 * Reads into a fresh map and swaps it in only on success, so a failed read leaves map untouched.
 */
#include "update/predownload/predownload_map.h"

#include "update/states/remote_map_check.h"

bool ReadPreDownloadMap(const std::string& text, VersionMap& map, std::string& version, std::string& error) {
  VersionMap read;
  if (!ReadRemoteVersionMap(text, read, version, error)) return false;
  if (!version.empty()) read[kVersionPseudoEntry] = VersionMapEntry{version, 0};
  map.swap(read);
  return true;
}

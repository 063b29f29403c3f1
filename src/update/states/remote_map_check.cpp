/*
 * Vets a remote version map in two steps, the map's entries first and then the version read from
 * the document text, and stops at the first failure.
 */
#include "update/states/remote_map_check.h"

#include "app/json/json_util.h"
#include "update/apply/apply_paths.h"
#include "update/predownload/predownload_reuse.h"

bool IsSafeVersionText(const std::string& version) { return version.empty() || IsSafeFileName(version); }

bool CheckRemoteVersionMap(const VersionMap& map, std::string& error) {
  for (const auto& entry : map) {
    // This entry carries a version in its md5 field, so it is held to the name rule and skips the
    // path and digest tests below.
    if (entry.first == kVersionPseudoEntry) {
      if (IsSafeVersionText(entry.second.md5)) continue;
      error = "invalid version: " + entry.second.md5;
      return false;
    }
    if (!IsSafeRelativePath(entry.first)) {
      error = "invalid path: " + entry.first;
      return false;
    }
    if (!IsMd5Text(entry.second.md5) || entry.second.size < 0) {
      error = "invalid entry: " + entry.first;
      return false;
    }
  }
  return true;
}

bool ReadRemoteVersionMap(const std::string& text, VersionMap& map, std::string& version, std::string& error) {
  // When a check fails, map may already hold the parsed entries, so a caller must not use it after
  // false.
  if (!ParseVersionMapJson(text, map, error) || !CheckRemoteVersionMap(map, error)) return false;
  ReadVersionFromMapText(text, version, "");
  if (IsSafeVersionText(version)) return true;
  error = "invalid version: " + version;
  return false;
}

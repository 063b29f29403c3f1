/*
 * Parses a version map and checks the folder entry by entry, turning each difference into one line
 * of text. The walk goes over the map and not the folder, so a file the map does not name is never
 * reported.
 */
#include "update/passes/folder_against_map.h"

#include "app/digest/md5.h"
#include "app/versions/version_map.h"
#include "update/apply/apply_paths.h"

namespace pass_testing {

namespace {

// Why the file differs from its entry; empty when it matches.
std::string Difference(const std::wstring& folder, const std::string& path, const VersionMapEntry& entry) {
  std::wstring relative;
  if (!Utf8PathToWide(path, &relative)) return "not a UTF-8 path";
  std::string md5;
  int64_t size = 0;
  if (!ComputeFileMd5W(JoinPath(folder, relative), md5, size)) return "missing";
  // Size goes before MD5, so a file wrong in both reports only its size: 7 bytes against a mapped
  // 6 gives "size 7, mapped 6".
  if (size != entry.size) return "size " + std::to_string(size) + ", mapped " + std::to_string(entry.size);
  if (md5 != entry.md5) return "md5 " + md5 + ", mapped " + entry.md5;
  return "";
}

}  // namespace

std::vector<std::string> FolderMismatches(const std::wstring& folder, const std::string& mapText) {
  VersionMap map;
  std::string error;
  if (!ParseVersionMapJson(mapText, map, error)) return {"the map does not parse: " + error};
  std::vector<std::string> mismatches;
  for (const auto& entry : map) {
    if (entry.first == kVersionPseudoEntry) continue;
    const std::string why = Difference(folder, entry.first, entry.second);
    if (!why.empty()) mismatches.push_back(entry.first + ": " + why);
  }
  return mismatches;
}

}  // namespace pass_testing

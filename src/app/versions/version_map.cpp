/*
 * Reads, writes and compares version maps, which pair file paths with an MD5 and a size and keep
 * the map's own version as a pseudo entry. Loading runs from LoadVersionMapFile through
 * ParseVersionMapJson to FillVersionMap, with the reason for a failure passed back in `error`;
 * writing runs through VersionMapToJson. DiffVersionMaps works out from a local and a remote map
 * what to fetch and what to delete. The last two functions decide from version texts alone whether
 * an update or a pre-download applies.
 */
#include "app/versions/version_map.h"

#include <utility>

#include "app/files/file_util.h"
#include "app/json/json_util.h"
#include "app/versions/version_text.h"

const char kVersionPseudoEntry[] = "version";

const char kLauncherPatchVersionKey[] = "_launcher_patch_version_";
const char kLocalLauncherVersionKey[] = "_local_launcher_version_";
const char kRemoteLauncherVersionKey[] = "_remote_launcher_version_";
const char kUpdateLauncherVersionKey[] = "_update_launcher_version_";
const char kGamePatchVersionKey[] = "_game_patch_version_";
const char kLocalGameVersionKey[] = "_local_game_version_";
const char kRemoteGameVersionKey[] = "_remote_game_version_";
const char kUpdateGameVersionKey[] = "_update_game_version_";
const char kPreDownloadPatchVersionKey[] = "_predownload_patch_version_";
const char kLocalPreDownloadVersionKey[] = "_local_predownload_version_";
const char kRemotePreDownloadVersionKey[] = "_remote_predownload_version_";
const char kUpdatePreDownloadVersionKey[] = "_update_predownload_version_";

const char* const kVersionMapKeys[kVersionMapKeyCount] = {
    kLauncherPatchVersionKey,    kLocalLauncherVersionKey,    kRemoteLauncherVersionKey,
    kUpdateLauncherVersionKey,   kGamePatchVersionKey,        kLocalGameVersionKey,
    kRemoteGameVersionKey,       kUpdateGameVersionKey,       kPreDownloadPatchVersionKey,
    kLocalPreDownloadVersionKey, kRemotePreDownloadVersionKey, kUpdatePreDownloadVersionKey,
};

const char kLauncherVersionMapFile[] = "launcher_version_map.txt";
const char kTmpLauncherVersionMapFile[] = "tmp_launcher_version_map.txt";
const char kGameVersionMapFile[] = "version_map.txt";
const char kTmpGameVersionMapFile[] = "tmp_version_map.txt";
const char kPreDownloadVersionMapFile[] = "predownload_version_map.txt";
const char kTmpPreDownloadVersionMapFile[] = "tmp_predownload_version_map.txt";
const char kDependenceVersionMapFile[] = "dependence_version_map.txt";
const char kPatchListFile[] = "patch_list.txt";
const char kDefaultLauncherVersion[] = "1.0.0";

namespace {

// A missing or null md5 reads as an empty text; only a value of another type refuses the entry.
bool ReadEntryMd5(const Json::Value& value, std::string& md5) {
  if (value.isNull()) {
    md5.clear();
    return true;
  }
  if (!value.isString()) return false;
  md5 = value.asString();
  return true;
}

// Why an entry is refused: a text that ends in the entry's path.
constexpr char kMalformedEntry[] = "malformed version map entry: ";
constexpr char kNegativeSize[] = "negative size in version map entry: ";

const char* ReadEntrySize(const Json::Value& value, int64_t& size) {
  if (value.isNull()) {
    size = 0;
    return nullptr;
  }
  if (!value.isInt64()) return kMalformedEntry;  // not a number, a fraction, or beyond 64 bits
  size = value.asInt64();
  // No file has a negative size: a map that says so is wrong, and taking it for some other size
  // would have every download of the file ask for ranges the hosts do not have.
  return size < 0 ? kNegativeSize : nullptr;
}

// nullptr when the entry reads, else why not.
const char* ReadEntry(const Json::Value& value, VersionMapEntry& entry) {
  if (value.isNull()) return nullptr;  // an empty entry: "" and 0
  // The value is const, so asking for a member it lacks gives null and adds nothing; the readers
  // then take their defaults.
  if (!value.isObject() || !ReadEntryMd5(value["md5"], entry.md5)) return kMalformedEntry;
  return ReadEntrySize(value["size"], entry.size);
}

void AddEntryTo(Json::Value& object, const std::string& path, const VersionMapEntry& entry) {
  Json::Value& value = object[path];
  value["md5"] = entry.md5;
  value["size"] = Json::Int64(entry.size);
}

}  // namespace

bool LoadVersionMapFile(const std::wstring& path, VersionMap& map, std::string& error) {
  // Cleared before reading, so a failed load leaves an empty map and not the previous one.
  map.clear();
  std::string text;
  if (!ReadTextFileW(path, text)) {
    error = "cannot read the version map file";
    return false;
  }
  return ParseVersionMapJson(text, map, error);
}

bool ParseVersionMapJson(const std::string& text, VersionMap& map, std::string& error) {
  if (text.empty()) {
    error = "empty text";
    return false;
  }
  Json::Value root;
  if (!ParseJsonText(text, root, error)) return false;
  return FillVersionMap(root, map, error);
}

bool FillVersionMap(const Json::Value& root, VersionMap& map, std::string& error) {
  if (!root.isNull() && !root.isObject()) {
    error = "a version map is a JSON object";
    return false;
  }
  const Json::Value* entries = &root;
  // With a "list" member only the members of that list become entries, and what stands beside it
  // is not read. Without one, the root's own members are the entries. A null root has no members
  // and gives an empty map, which counts as success.
  if (root.isObject() && !root["list"].isNull()) entries = &root["list"];
  if (!entries->isNull() && !entries->isObject()) {
    error = "the \"list\" of a version map is a JSON object";
    return false;
  }
  // Filled apart and swapped in at the end: one refused entry refuses the whole map and leaves the
  // caller's map as it was.
  VersionMap filled;
  for (auto it = entries->begin(); it != entries->end(); ++it) {
    std::string path = it.name();
    VersionMapEntry entry;
    if (const char* refused = ReadEntry(*it, entry)) {
      error = refused + path;
      return false;
    }
    // Members come in byte order of their names, which is the map's own order.
    filled.emplace_hint(filled.end(), std::move(path), std::move(entry));
  }
  map.swap(filled);
  return true;
}

bool IsValidJsonText(const char* bytes, size_t length, std::string& error) {
  if (bytes == nullptr || length == 0) {
    error = "empty text";
    return false;
  }
  // The parsed value is dropped; only whether the text parses matters here, not whether it has the
  // shape of a version map.
  Json::Value root;
  return ParseJsonText(std::string(bytes, length), root, error);
}

// Uses up `local`: each path that the remote map also names is erased from it, so what remains is
// what the remote map no longer has. With local a:1, b:2, c:3 and remote a:1, b:9, d:4, `update`
// gets b and d, and c goes to `deleted`. `update` is emptied first, but `deleted` is only appended
// to. Sizes are not compared; a changed MD5 alone marks a file as changed.
void DiffVersionMaps(VersionMap& local, const VersionMap& remote, VersionMap& update,
                     std::vector<std::string>& deleted) {
  update.clear();
  if (local.empty()) {
    update = remote;
  } else {
    // Both maps are in path order: one walk pairs them up.
    auto mine = local.begin();
    for (const auto& theirs : remote) {
      while (mine != local.end() && mine->first < theirs.first) ++mine;
      bool listed = mine != local.end() && mine->first == theirs.first;
      if (!listed || mine->second.md5 != theirs.second.md5) update.emplace_hint(update.end(), theirs);
      // erase returns the next entry, which keeps the walk valid after the current one is gone.
      if (listed) mine = local.erase(mine);
    }
    for (const auto& left : local) deleted.push_back(left.first);
  }
  // The version entry is no file, so it must not end up among the files to fetch.
  update.erase(kVersionPseudoEntry);
}

std::string GetVersionMapVersion(const VersionMap& map) {
  auto found = map.find(kVersionPseudoEntry);
  return found == map.end() ? std::string() : found->second.md5;
}

Json::Value VersionMapToJson(const VersionMap& map, VersionMapShape shape) {
  Json::Value root(Json::objectValue);
  // The flat shape writes the version as an object with an md5 and no size, like an entry among
  // the files; the list shape writes it as a plain string beside "list".
  if (shape == VersionMapShape::kFlat) {
    for (const auto& entry : map) {
      if (entry.first == kVersionPseudoEntry) {
        root[kVersionPseudoEntry]["md5"] = entry.second.md5;
      } else {
        AddEntryTo(root, entry.first, entry.second);
      }
    }
    return root;
  }
  // The list is created even for an empty map. The reference stays valid when the version is added
  // to the root during the loop.
  Json::Value& list = root["list"] = Json::Value(Json::objectValue);
  for (const auto& entry : map) {
    if (entry.first == kVersionPseudoEntry) {
      root[kVersionPseudoEntry] = entry.second.md5;
    } else {
      AddEntryTo(list, entry.first, entry.second);
    }
  }
  return root;
}

bool WriteVersionMapFile(const std::wstring& path, const VersionMap& map, VersionMapShape shape) {
  return WriteTextFileW(path, FormatJsonText(VersionMapToJson(map, shape)));
}

// Any difference counts, not just a higher version: a remote version lower than the local one is
// an update too. An unknown version on either side means no update.
bool GameUpdateAvailable(const std::string& remote_version, const std::string& local_version) {
  return !remote_version.empty() && !local_version.empty() && remote_version != local_version;
}

// Gives 1 when the pre-download applies, 0 when none is offered, and a separate negative number
// for each reason against it. While the remote version differs from the installed one, only a
// pre-download equal to the remote version can pass. With pre-download 3 and local 1, remote 1 or
// 3 gives 1, but remote 2 gives -5.
int ComparePreDownloadVersion(const std::string& predownload_version, const std::string& local_version,
                              const std::string& remote_version) {
  if (predownload_version.empty()) return 0;
  if (local_version.empty()) return -1;
  int order = 0;
  // Comparing a text with itself only tests whether it can be compared at all; the order is not
  // used. These checks come first so that the later comparisons can go without testing their
  // result.
  if (!CompareGameVersions(predownload_version, predownload_version, order)) return -2;
  if (!CompareGameVersions(local_version, local_version, order)) return -3;
  if (!remote_version.empty()) {
    int remote_to_local = 0;
    if (!CompareGameVersions(remote_version, local_version, remote_to_local)) return -4;
    // A remote version equal to the installed one names nothing new and is ignored.
    if (remote_to_local != 0) {
      CompareGameVersions(predownload_version, remote_version, order);
      if (order < 0) return -7;
      if (order > 0) return -5;
    }
  }
  CompareGameVersions(predownload_version, local_version, order);
  // Reached when the remote version is empty, equals the local one or equals the pre-download; the
  // pre-download must still be higher than what is installed, and an equal one gives -6.
  return order > 0 ? 1 : -6;
}

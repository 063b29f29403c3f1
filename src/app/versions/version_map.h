#pragma once

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A version map lists the files of one installation (launcher, game, pre-download, patch list)
// by relative path with their MD5 digest and size, and names the installation's version.

struct VersionMapEntry {
  // 32 lower-case hex characters; in the pseudo-entry "version", the version text.
  std::string md5;
  // Bytes. 64-bit: game files of 2 GiB and more are listed with their true size. The stored
  // form stays a plain JSON integer, the same text older launchers write and read below 2 GiB.
  int64_t size = 0;
};

inline bool operator==(const VersionMapEntry& a, const VersionMapEntry& b) { return a.md5 == b.md5 && a.size == b.size; }
inline bool operator!=(const VersionMapEntry& a, const VersionMapEntry& b) { return !(a == b); }

// Relative path (UTF-8, '/' separated) -> entry, in byte order of the paths (the JSON library's
// member order). The key "version" is a pseudo-entry holding the version text, not a file.
using VersionMap = std::map<std::string, VersionMapEntry>;

extern const char kVersionPseudoEntry[];  // "version"

// The keys under which the launcher context keeps its maps: per pass (launcher, game,
// pre-download) the patch list, the local map, the remote map and the files to fetch.
extern const char kLauncherPatchVersionKey[];
extern const char kLocalLauncherVersionKey[];
extern const char kRemoteLauncherVersionKey[];
extern const char kUpdateLauncherVersionKey[];
extern const char kGamePatchVersionKey[];
extern const char kLocalGameVersionKey[];
extern const char kRemoteGameVersionKey[];
extern const char kUpdateGameVersionKey[];
extern const char kPreDownloadPatchVersionKey[];
extern const char kLocalPreDownloadVersionKey[];
extern const char kRemotePreDownloadVersionKey[];
extern const char kUpdatePreDownloadVersionKey[];
constexpr int kVersionMapKeyCount = 12;
// The twelve keys in the order in which they are reset and erased.
extern const char* const kVersionMapKeys[kVersionMapKeyCount];

// Map file names.
extern const char kLauncherVersionMapFile[];        // launcher folder: local launcher map
extern const char kTmpLauncherVersionMapFile[];     // launcher folder: remote launcher map as fetched
extern const char kGameVersionMapFile[];            // game folder: local game map
extern const char kTmpGameVersionMapFile[];         // game folder: remote game map, update unfinished
extern const char kPreDownloadVersionMapFile[];     // pre-download version folder: finished map
extern const char kTmpPreDownloadVersionMapFile[];  // pre-download version folder: unfinished map
extern const char kDependenceVersionMapFile[];      // written by the generator tool
extern const char kPatchListFile[];                 // on download hosts only
extern const char kDefaultLauncherVersion[];        // "1.0.0"

// Empties the map, reads the whole file and parses it like ParseVersionMapJson.
bool LoadVersionMapFile(const std::wstring& path, VersionMap& map, std::string& error);

// Reads a map in either shape. False for an empty text, a text that is not JSON or not a
// version map (error says why); the map is then left as it was.
bool ParseVersionMapJson(const std::string& text, VersionMap& map, std::string& error);

// Fills the map from a parsed document: the members of "list" when it is present and not null
// (list shape), else the root's own members (flat shape, where "version": {"md5": text} becomes
// the pseudo-entry). An entry without "md5" or "size" gets "" or 0. Refused, map untouched, when
// the root is not an object, an entry is not an object, "md5" is not a text, or "size" is not a
// whole number or is negative; the error then names the entry ("negative size in version map
// entry: <path>").
bool FillVersionMap(const Json::Value& root, VersionMap& map, std::string& error);

// True when the bytes are not empty and parse as JSON without an error.
bool IsValidJsonText(const char* bytes, size_t length, std::string& error);

// update := the remote entries that are missing locally or whose md5 differs (sizes are not
// compared), without the pseudo-entry; all of remote when local is empty. The paths that only
// local lists are appended to deleted (in path order) and are all that is left in local.
void DiffVersionMaps(VersionMap& local, const VersionMap& remote, VersionMap& update, std::vector<std::string>& deleted);

// The pseudo-entry's text, or "" when the map has none.
std::string GetVersionMapVersion(const VersionMap& map);

// The two stored shapes. The list shape is what the launcher's own generator writes:
// {"list": {path: {"md5", "size"}}, "version": text}; the flat shape keeps every entry at the
// top, the version as {"md5": text}.
enum class VersionMapShape { kList, kFlat };

// The document of a map. In the list shape the pseudo-entry becomes the top-level "version"
// (absent when the map has none) and every other entry goes into "list".
Json::Value VersionMapToJson(const VersionMap& map, VersionMapShape shape);
// Writes the document with the launcher's JSON formatting; false when the file was not written.
bool WriteVersionMapFile(const std::wstring& path, const VersionMap& map, VersionMapShape shape);

// A game update is offered when both versions are known and differ byte for byte.
bool GameUpdateAvailable(const std::string& remote_version, const std::string& local_version);

// Whether a pre-download version may be offered: 1 when it is newer than the installed game
// and, when the gate names a remote version other than the installed one, exactly that version.
// Otherwise 0 (no pre-download version), -1 (no local version), -2, -3, -4 (pre-download,
// local or remote version malformed), -5 (newer than remote), -7 (older than remote) or -6 (not
// newer than the installed game).
int ComparePreDownloadVersion(const std::string& predownload_version, const std::string& local_version,
                              const std::string& remote_version);

#pragma once

// The download jobs of a pre-download: like a game pass's (whole files or patches), but every
// job lands in the version's folder under the MD5 text of what it fetches, so the game pass of
// that version can find them by content.

#include <string>
#include <vector>

#include "app/versions/version_map.h"
#include "update/states/download_jobs.h"

struct PreDownloadJob {
  DownloadJob job;
  std::string destination;  // <version folder>\<md5>: ASCII, so the UTF-8 path the manager takes
};

// One job per destination: entries with the same content (the same MD5) share one file, and two
// transfers into one file would clobber each other's ranges. False, with the offending path in
// badPath, when a path is unsafe (BuildDownloadJobs) or an MD5 is not 32 hex digits (it would
// not name a file inside the folder).
bool BuildPreDownloadJobs(const VersionMap& update, const VersionMap& patches, bool patching,
                          const std::string& patchSuffix,
                          const std::function<std::string(const std::string&)>& patchUrlOf,
                          const std::string& versionFolder, std::vector<PreDownloadJob>& jobs,
                          std::string& badPath);

#pragma once

// The download jobs of a pass: one per changed file, either the whole new file or, when the pass
// patches and the patch list names the file, its patch. Every job lands in the update folder
// under its job name.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/versions/version_map.h"

struct DownloadJob {
  std::string name;     // relative path (UTF-8, "/"), with the patch suffix for a patch
  std::string localName;  // the same with "\\" (UTF-8, like the download manager's paths)
  std::string urlPath;  // path on the download hosts, percent-encoded (EncodeUrlPath)
  std::string md5;      // of what is downloaded (the file, or the patch)
  int64_t size = 0;
};

// The jobs for the update map in map order. With patching, a path the patch map lists becomes a
// patch job: name = path + patchSuffix, URL from patchUrlOf(name) (which encodes it), MD5 and size
// of the patch.
// Patch entries for paths outside the update map are ignored. Paths come from the update service
// and become files below the update folder, so a path that could leave it (IsSafeRelativePath)
// refuses the whole list: false, with that path in badPath. So does a path that is not UTF-8.
bool BuildDownloadJobs(const VersionMap& update, const VersionMap& patches, bool patching,
                       const std::string& patchSuffix, const std::function<std::string(const std::string&)>& patchUrlOf,
                       std::vector<DownloadJob>& jobs, std::string& badPath);

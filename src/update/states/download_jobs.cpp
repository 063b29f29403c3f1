/*
 * Walks the update map once, building whole-file jobs and overwriting those whose path the patch
 * map also holds; one unusable path empties the list.
 */
#include "update/states/download_jobs.h"

#include <algorithm>

#include "update/apply/apply_paths.h"
#include "update/download/url_join.h"

bool BuildDownloadJobs(const VersionMap& update, const VersionMap& patches, bool patching,
                       const std::string& patchSuffix, const std::function<std::string(const std::string&)>& patchUrlOf,
                       std::vector<DownloadJob>& jobs, std::string& badPath) {
  jobs.clear();
  for (const auto& entry : update) {
    const std::string& path = entry.first;
    if (path == kVersionPseudoEntry) continue;
    if (!IsSafeRelativePath(path) || WidePathOf(path).empty()) {
      jobs.clear();
      badPath = path;
      return false;
    }
    DownloadJob job{path, "", EncodeUrlPath(path), entry.second.md5, entry.second.size};
    auto patch = patching ? patches.find(path) : patches.end();
    if (patch != patches.end()) {
      // The patch sits beside the file it changes: "data/a.bin" with ".patch" becomes job
      // "data/a.bin.patch", kept locally as "data\a.bin.patch". Hash and size below switch too,
      // since the patch is what arrives.
      job.name = path + patchSuffix;
      job.urlPath = patchUrlOf(job.name);
      job.md5 = patch->second.md5;
      job.size = patch->second.size;
    }
    job.localName = job.name;
    std::replace(job.localName.begin(), job.localName.end(), '/', '\\');
    jobs.push_back(job);
  }
  return true;
}


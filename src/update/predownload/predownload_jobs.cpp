/*
 * Turns the download list from BuildDownloadJobs into pre-download jobs, each aimed at a file in
 * the version folder named by its MD5. Entries whose MD5 was already seen are dropped, and one
 * malformed MD5 rejects the whole list.
 */
#include "update/predownload/predownload_jobs.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "update/predownload/predownload_reuse.h"

bool BuildPreDownloadJobs(const VersionMap& update, const VersionMap& patches, bool patching,
                          const std::string& patchSuffix,
                          const std::function<std::string(const std::string&)>& patchUrlOf,
                          const std::string& versionFolder, std::vector<PreDownloadJob>& jobs,
                          std::string& badPath) {
  jobs.clear();
  std::vector<DownloadJob> downloads;
  if (!BuildDownloadJobs(update, patches, patching, patchSuffix, patchUrlOf, downloads, badPath)) return false;
  // File names do not tell letter case apart: "AB.." and "ab.." are one file.
  std::set<std::string> contents;
  for (DownloadJob& download : downloads) {
    if (!IsMd5Text(download.md5)) {
      jobs.clear();
      badPath = download.name;
      return false;
    }
    std::string content = download.md5;
    // Lowercased only for the comparison; the destination keeps the MD5's own case.
    std::transform(content.begin(), content.end(), content.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!contents.insert(content).second) continue;
    // Must be built before download is moved from in the next statement.
    std::string destination = versionFolder + "\\" + download.md5;
    jobs.push_back(PreDownloadJob{std::move(download), std::move(destination)});
  }
  return true;
}

/*
 * Turns version maps into download jobs, one for each real path, as the full file or its patch. It
 * is all or nothing: the first path that is unsafe or has no exact ANSI name empties the list and
 * is returned in badPath.
 */
#include "update/download_jobs.h"

#include <windows.h>

#include "ui/core/text_util.h"
#include "update/apply_paths.h"

bool BuildDownloadJobs(const VersionMap& update, const VersionMap& patches, bool patching,
                       const std::string& patchSuffix, const std::function<std::string(const std::string&)>& patchUrlOf,
                       std::vector<DownloadJob>& jobs, std::string& badPath) {
  jobs.clear();
  for (const auto& entry : update) {
    const std::string& path = entry.first;
    if (path == kVersionPseudoEntry) continue;
    if (!IsSafeRelativePath(path)) {
      jobs.clear();
      badPath = path;
      return false;
    }
    // The job starts as the full file. A patch replaces name, URL path, digest and size together,
    // so that the check fits what is fetched.
    DownloadJob job{path, "", path, entry.second.md5, entry.second.size};
    auto patch = patching ? patches.find(path) : patches.end();
    if (patch != patches.end()) {
      job.name = path + patchSuffix;
      job.urlPath = patchUrlOf(job.name);
      job.md5 = patch->second.md5;
      job.size = patch->second.size;
    }
    // The name is converted after the patch suffix is added, so the ANSI form matches the final
    // name.
    if (!JobNameToAnsi(job.name, job.ansiName)) {
      jobs.clear();
      badPath = path;
      return false;
    }
    jobs.push_back(job);
  }
  return true;
}

bool JobNameToAnsi(const std::string& jobName, std::string& ansiName) {
  std::wstring wide;
  if (!Utf8PathToWide(jobName, &wide)) return false;
  ui::TextUtil::WideToCodePage(wide, ansiName, CP_ACP);
  // A character the code page lacks would come back as another name.
  std::wstring back;
  ui::TextUtil::CodePageToWide(ansiName, back, CP_ACP);
  // An empty result is refused separately, since two empty names would compare equal.
  return !ansiName.empty() && back == wide;
}


#include "update/states/awaited_downloads.h"

bool TakeAwaitedDownload(std::multiset<std::string>& awaited, const std::string& urlPath) {
  // One answer settles one job, not every job for the path.
  auto job = awaited.find(urlPath);
  if (job == awaited.end()) return false;
  awaited.erase(job);
  return true;
}

#include "update/states/awaited_downloads.h"

#include "update/download/download_manager.h"

bool TakeAwaitedDownload(std::multiset<std::string>& awaited, const std::string& urlPath) {
  // One answer settles one job, not every job for the path.
  auto job = awaited.find(urlPath);
  if (job == awaited.end()) return false;
  awaited.erase(job);
  return true;
}

bool LostAwaitedDownloads(const std::multiset<std::string>& awaited, const TransferOwner& owner) {
  DownloadManager& manager = DownloadManager::Instance();
  // A manager that is stopping reports nothing any more: that is no loss to report.
  return !awaited.empty() && manager.running && !manager.HoldsTransfersOf(owner);
}

#pragma once

#include <string>
#include <vector>

class DownloadManager;

// Keeps the download manager's active and secondary host lists as they were when it was made,
// and puts them back when it goes: a synchronous request made for someone else (the pre-download
// check beside a running pre-download) leaves both lists as the running state set them for its
// next requests.
class ScopedHostLists {
 public:
  explicit ScopedHostLists(DownloadManager& manager);
  ~ScopedHostLists();
  ScopedHostLists(const ScopedHostLists&) = delete;
  ScopedHostLists& operator=(const ScopedHostLists&) = delete;

 private:
  DownloadManager& manager_;
  std::vector<std::string> active_;
  std::vector<std::string> secondary_;
};

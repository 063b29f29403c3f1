#pragma once

#include <cstdint>
#include <string>

// One file through the launcher's download manager, as the launcher runs it: on the worker
// thread (id 1), pumped on its 2 ms tick, in 32 MiB ranges over five transfers, with resume
// files and the whole file's MD5 check. While it runs, prints "done <bytes>" up to fifty times a
// second (so a driver can interrupt it at a chosen point).
struct ManagedDownload {
  std::string host;     // base URL
  std::string urlPath;  // path below the host
  std::string filePath;
  std::string md5;
  int64_t size = 0;
  int32_t limitKBps = 0;  // the player's speed limit; 0 for none
};

// The completion code (0: complete and correct) and its message.
int RunManagedDownload(const ManagedDownload& download, std::string& message);

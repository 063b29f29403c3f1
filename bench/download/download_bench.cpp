// Downloads files the two ways the download bench compares (run by bench/download/run.py, which
// also times native curl and serves the files with nginx on 127.0.0.1):
//
//   bench_download.exe raw <url> <file> [<url> <file> ...]
//       each URL by one plain libcurl transfer, one after another
//   bench_download.exe manager <host> <url path> <file> <md5> <size> [<limit KB/s>]
//       one file by the launcher's download manager on the worker thread, under the player's speed
//       limit when one is given; prints "done <bytes>" lines while it runs
//
// Both end with "seconds <s>" (measured inside the process, so Wine's start-up is not counted),
// "bytes <n>" and "peak_working_set <bytes>"; the manager adds "code <n> <message>".

#define PSAPI_VERSION 2
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "manager_transfer.h"
#include "raw_transfer.h"

namespace {

int Usage() {
  fprintf(stderr,
          "usage: bench_download raw <url> <file> [<url> <file> ...]\n"
          "       bench_download manager <host> <url path> <file> <md5> <size> [<limit KB/s>]\n");
  return 2;
}

unsigned long long PeakWorkingSet() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) return 0;
  return counters.PeakWorkingSetSize;
}

// Every (url, file) pair of the command line; the bytes of them all, or -1.
int64_t FetchAll(int argc, char** argv) {
  int64_t total = 0;
  for (int i = 2; i + 1 < argc; i += 2) {
    int64_t bytes = FetchWholeFile(argv[i], argv[i + 1]);
    if (bytes < 0) return -1;
    total += bytes;
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  const bool raw = mode == "raw" && argc >= 4 && argc % 2 == 0;
  const bool managed = mode == "manager" && (argc == 7 || argc == 8);
  if (!raw && !managed) return Usage();

  const auto start = std::chrono::steady_clock::now();
  int64_t bytes = 0;
  if (raw) {
    bytes = FetchAll(argc, argv);
    if (bytes < 0) return 1;
  } else {
    ManagedDownload download{argv[2], argv[3], argv[4], argv[5], _strtoi64(argv[6], nullptr, 10),
                             argc == 8 ? atoi(argv[7]) : 0};
    std::string message;
    int code = RunManagedDownload(download, message);
    printf("code %d %s\n", code, message.c_str());
    if (code != 0) return 1;
    bytes = download.size;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  printf("seconds %.6f\nbytes %lld\npeak_working_set %llu\n", seconds, static_cast<long long>(bytes), PeakWorkingSet());
  return 0;
}

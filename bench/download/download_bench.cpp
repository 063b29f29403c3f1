// Downloads files the ways the download bench compares (run by bench/download/run.py, which
// also times native curl and serves the files with nginx on 127.0.0.1):
//
//   bench_download.exe raw <url> <file> [<url> <file> ...]
//       each URL by one plain libcurl transfer, one after another
//   bench_download.exe ranges <wait|poll|select|spin> <url> <file> <size> <md5>
//       one file by plain libcurl the way the download manager fetches it: in 32 MiB ranges, five
//       transfers at a time, with the manager's connection options and receive buffer, waiting
//       for the sockets in the named way, and nothing else; then the file's MD5 check, as the
//       manager makes it, read back from the file once the transfers are done
//   bench_download.exe manager <host> <url path> <file> <md5> <size> [<limit KB/s>]
//       one file by the launcher's download manager on the worker thread, under the player's speed
//       limit when one is given; prints "done <bytes>" lines while it runs
//
// All end with "seconds <s>" and "process_cpu_seconds <s>" (both measured inside the process, so
// Wine's start-up is not counted), "bytes <n>" and "peak_working_set <bytes>"; "ranges" adds "check_seconds <s>" and
// "check_cpu_seconds <s>" (the MD5 check, not in "seconds"), the manager "code <n> <message>".

#define PSAPI_VERSION 2
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/digest/md5.h"
#include "manager_transfer.h"
#include "raw_transfer.h"

namespace {

// The download manager's range size and number of transfers side by side.
const int64_t kRangeBytes = 32 << 20;
const int kParallelTransfers = 5;

int Usage() {
  fprintf(stderr,
          "usage: bench_download raw <url> <file> [<url> <file> ...]\n"
          "       bench_download ranges <wait|poll|select|spin> <url> <file> <size> <md5>\n"
          "       bench_download manager <host> <url path> <file> <md5> <size> [<limit KB/s>]\n");
  return 2;
}

unsigned long long PeakWorkingSet() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) return 0;
  return counters.PeakWorkingSetSize;
}

double ProcessCpuSeconds() {
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
  auto seconds = [](const FILETIME& time) {
    return static_cast<double>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) * 1e-7;
  };
  return seconds(kernel) + seconds(user);
}

// The downloaded file against its MD5, timed apart from the transfers.
bool CheckDownloaded(const std::string& filePath, const std::string& md5) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ProcessCpuSeconds();
  std::string found;
  int64_t size = 0;
  if (!CheckFileMd5(filePath, md5, found, size)) {
    fprintf(stderr, "%s: MD5 %s, expected %s\n", filePath.c_str(), found.c_str(), md5.c_str());
    return false;
  }
  printf("check_seconds %.6f\ncheck_cpu_seconds %.6f\n",
         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), ProcessCpuSeconds() - cpuStart);
  return true;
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
  WaitLoop loop = WaitLoop::kWait;
  const bool ranged = mode == "ranges" && argc == 7 && ParseWaitLoop(argv[2], &loop);
  const bool managed = mode == "manager" && (argc == 7 || argc == 8);
  if (!raw && !ranged && !managed) return Usage();

  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ProcessCpuSeconds();
  int64_t bytes = 0;
  if (raw) {
    bytes = FetchAll(argc, argv);
    if (bytes < 0) return 1;
  } else if (ranged) {
    bytes = FetchInRanges(argv[3], argv[4], _strtoi64(argv[5], nullptr, 10), kRangeBytes, kParallelTransfers, loop);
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
  if (ranged && !CheckDownloaded(argv[4], argv[6])) return 1;
  printf("seconds %.6f\nprocess_cpu_seconds %.6f\nbytes %lld\npeak_working_set %llu\n", seconds,
         ProcessCpuSeconds() - cpuStart, static_cast<long long>(bytes), PeakWorkingSet());
  return 0;
}

// Downloads files the ways the download bench compares (run by bench/download/run.py, which
// also times native curl and serves the files with nginx on 127.0.0.1):
//
//   bench_download.exe raw <url> <file> [<url> <file> ...]
//       each URL by one plain libcurl transfer, one after another
//   bench_download.exe ranges <wait|poll|select|spin> <seek|follow|offset> <url> <file> <size> <md5>
//       one file by plain libcurl the way the download manager fetches it: in 32 MiB ranges, five
//       transfers at a time, with the manager's connection options and receive buffer, waiting
//       for the sockets in the named way and writing each range through a handle of its own in
//       the named way (write_way.h), and nothing else; then the file's MD5 check, as the manager
//       makes it, read back from the file once the transfers are done
//   bench_download.exe writes <seek|follow|offset> <file> <size> <piece bytes>
//       the writes of "ranges" alone, without the network: pieces of the given size taken in
//       turn by five open 32 MiB ranges
//   bench_download.exe manager <host> <url path> <file> <md5> <size> [<limit KB/s>]
//       one file by the launcher's download manager on the worker thread, under the player's speed
//       limit when one is given; prints "done <bytes>" lines while it runs
//
// All end with "seconds <s>" and "process_cpu_seconds <s>" (both measured inside the process, so
// Wine's start-up is not counted), "bytes <n>" and "peak_working_set <bytes>"; "ranges" adds "check_seconds <s>" and
// "check_cpu_seconds <s>" (the MD5 check, not in "seconds") and "pieces <n>" (the pieces libcurl
// handed over), the manager "code <n> <message>". A failure ends the program with 1.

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
#include "write_pass.h"

namespace {

// The download manager's range size and number of transfers side by side.
const int64_t kRangeBytes = 32 << 20;
const int kParallelTransfers = 5;

int Usage() {
  fprintf(stderr,
          "usage: bench_download raw <url> <file> [<url> <file> ...]\n"
          "       bench_download ranges <wait|poll|select|spin> <seek|follow|offset> <url> <file> <size> <md5>\n"
          "       bench_download writes <seek|follow|offset> <file> <size> <piece bytes>\n"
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

// The arguments of the "ranges" and "writes" modes.
struct PlainWork {
  bool ranged = false;
  bool writes = false;
  WaitLoop loop = WaitLoop::kWait;
  WriteWay way = WriteWay::kSeek;
};

PlainWork ParsePlainWork(int argc, char** argv) {
  const std::string mode = argv[1];
  PlainWork work;
  work.ranged = mode == "ranges" && argc == 8 && ParseWaitLoop(argv[2], &work.loop) && ParseWriteWay(argv[3], &work.way);
  work.writes = mode == "writes" && argc == 6 && ParseWriteWay(argv[2], &work.way) && atoi(argv[5]) > 0;
  return work;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  const bool raw = mode == "raw" && argc >= 4 && argc % 2 == 0;
  const PlainWork plain = ParsePlainWork(argc, argv);
  const bool managed = mode == "manager" && (argc == 7 || argc == 8);
  if (!raw && !plain.ranged && !plain.writes && !managed) return Usage();

  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ProcessCpuSeconds();
  int64_t bytes = 0;
  if (raw) {
    bytes = FetchAll(argc, argv);
  } else if (plain.ranged) {
    FetchedBytes fetched = FetchInRanges(argv[4], argv[5], _strtoi64(argv[6], nullptr, 10), kRangeBytes,
                                         kParallelTransfers, plain.loop, plain.way);
    bytes = fetched.written;
    printf("pieces %lld\n", static_cast<long long>(fetched.pieces));
  } else if (plain.writes) {
    bytes = WriteInRanges(argv[3], _strtoi64(argv[4], nullptr, 10), kRangeBytes, kParallelTransfers, plain.way,
                          static_cast<size_t>(atoi(argv[5])));
  } else {
    ManagedDownload download{argv[2], argv[3], argv[4], argv[5], _strtoi64(argv[6], nullptr, 10),
                             argc == 8 ? atoi(argv[7]) : 0};
    std::string message;
    int code = RunManagedDownload(download, message);
    printf("code %d %s\n", code, message.c_str());
    bytes = code == 0 ? download.size : -1;
  }
  if (bytes < 0) return 1;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (plain.ranged && !CheckDownloaded(argv[5], argv[7])) return 1;
  printf("seconds %.6f\nprocess_cpu_seconds %.6f\nbytes %lld\npeak_working_set %llu\n", seconds,
         ProcessCpuSeconds() - cpuStart, static_cast<long long>(bytes), PeakWorkingSet());
  return 0;
}

// Hashes files the way the launcher does and reports the time spent inside the process, so the
// driver (run.py) can compare it with md5sum on the same files.
//
//   bench_md5.exe path|stream <file>       one file
//   bench_md5.exe path|stream @<list>      every file named in the list (one path per line)
//   bench_md5.exe memory                   the digest core alone, on 256 MiB in memory
//
// "path" is CheckFileMd5 (the download manager's check), "stream" is ComputeFileMd5 on a stream
// the caller opened (the update states and the tool modes). Prints one "<md5>  <path>" line per
// file, then "seconds <s>", "bytes <n>" and "peak_working_set <bytes>".

#define PSAPI_VERSION 2
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/file_util.h"
#include "app/md5.h"

namespace {

bool HashOne(bool by_path, const std::string& path, std::string& md5, int64_t& size) {
  if (by_path) {
    CheckFileMd5(path, "", md5, size);
    return !md5.empty();
  }
  std::ifstream stream(path.c_str(), std::ios::binary);
  return stream.good() && ComputeFileMd5(stream, md5, size);
}

std::vector<std::string> FilesToHash(const std::string& argument) {
  if (argument.empty() || argument[0] != '@') return {argument};
  std::string list;
  std::vector<std::string> files;
  if (!ReadTextFileA(argument.substr(1), list)) return files;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    std::string line = list.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) files.push_back(line);
    start = end + 1;
  }
  return files;
}

}  // namespace

// The digest core alone: a 256 MiB block hashed in memory.
int HashMemory() {
  std::vector<char> block(256u << 20);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 2654435761u >> 13);
  auto start = std::chrono::steady_clock::now();
  std::string md5 = Md5OfMemory(block.data(), block.size());
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  printf("%s  memory\nseconds %.6f\nbytes %zu\n", md5.c_str(), seconds, block.size());
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "memory") return HashMemory();
  if (argc != 3) {
    fprintf(stderr, "usage: bench_md5 path|stream <file>|@<list>\n");
    return 2;
  }
  const bool by_path = std::string(argv[1]) == "path";
  const std::vector<std::string> files = FilesToHash(argv[2]);
  if (files.empty()) {
    fprintf(stderr, "nothing to hash\n");
    return 2;
  }
  std::vector<std::string> digests(files.size());
  int64_t total = 0;
  auto start = std::chrono::steady_clock::now();
  for (size_t i = 0; i < files.size(); ++i) {
    int64_t size = 0;
    if (!HashOne(by_path, files[i], digests[i], size)) {
      fprintf(stderr, "cannot hash %s\n", files[i].c_str());
      return 1;
    }
    total += size;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  for (size_t i = 0; i < files.size(); ++i) printf("%s  %s\n", digests[i].c_str(), files[i].c_str());
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
  printf("seconds %.6f\nbytes %lld\npeak_working_set %llu\n", seconds, static_cast<long long>(total),
         static_cast<unsigned long long>(counters.PeakWorkingSetSize));
  return 0;
}

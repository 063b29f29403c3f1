// Hashes files the way the launcher does and reports the time spent inside the process, so the
// driver (run.py) can compare it with md5sum on the same files.
//
//   bench_md5.exe path|stream|batch <file>       one file
//   bench_md5.exe path|stream|batch @<list>      every file named in the list (one path per line)
//   bench_md5.exe memory                         the digest core alone, on 256 MiB in memory
//
// "path" is CheckFileMd5 (the download manager's check), "stream" is ComputeFileMd5 on a stream
// the caller opened (the update states and the tool modes), both called once per file; "batch"
// is ComputeFilesMd5W over the whole list (reading ahead on a helper thread). Prints one "<md5>  <path>" line per
// file, then "seconds <s>", "bytes <n>" and "peak_working_set <bytes>".

#define PSAPI_VERSION 2
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/files/file_util.h"
#include "app/digest/md5.h"
#include "app/digest/md5_files.h"
#include "ui/core/text_util.h"

namespace {

bool HashOne(bool by_path, const std::string& path, std::string& md5, int64_t& size) {
  if (by_path) {
    CheckFileMd5(path, "", md5, size);
    return !md5.empty();
  }
  std::ifstream stream(path.c_str(), std::ios::binary);
  return stream.good() && ComputeFileMd5(stream, md5, size);
}

bool HashBatch(const std::vector<std::string>& files, std::vector<std::string>& digests, int64_t& total) {
  std::vector<std::wstring> paths(files.size());
  for (size_t i = 0; i < files.size(); ++i) ui::TextUtil::CodePageToWide(files[i], paths[i], CP_ACP);
  bool all = true;
  ComputeFilesMd5W(paths, [&](size_t index, const FileMd5Result& result) {
    all = all && result.ok;
    digests[index] = result.md5;
    total += result.size;
  });
  return all;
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
    fprintf(stderr, "usage: bench_md5 path|stream|batch <file>|@<list>\n");
    return 2;
  }
  const std::string api = argv[1];
  const bool by_path = api == "path";
  const std::vector<std::string> files = FilesToHash(argv[2]);
  if (files.empty()) {
    fprintf(stderr, "nothing to hash\n");
    return 2;
  }
  std::vector<std::string> digests(files.size());
  int64_t total = 0;
  auto start = std::chrono::steady_clock::now();
  if (api == "batch" && !HashBatch(files, digests, total)) {
    fprintf(stderr, "cannot hash every file\n");
    return 1;
  }
  for (size_t i = 0; api != "batch" && i < files.size(); ++i) {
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

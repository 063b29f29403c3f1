#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What hashing one file of a batch gave: ok false (md5 empty, size 0) when the file could not be
// opened or read completely.
struct FileMd5Result {
  bool ok = false;
  std::string md5;
  int64_t size = 0;
};

// Called on the hashing thread for each file, in the order of the paths.
using FileMd5Callback = std::function<void(size_t index, const FileMd5Result& result)>;

// Hashes many files (a game install, the launcher's own files) one after the other. A helper
// thread opens and reads ahead while the calling thread hashes, so the fixed cost of opening each
// file overlaps with hashing the previous one; with thousands of small files that cost is as
// large as the hashing itself. Memory stays fixed (a few read blocks) whatever the file sizes.
// Results are the same as ComputeFileMd5W's for each path.
void ComputeFilesMd5W(const std::vector<std::wstring>& paths, const FileMd5Callback& done);

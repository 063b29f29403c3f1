#pragma once

#include <cstdint>
#include <vector>

// Files with an expected MD5 are fetched in ranges of 32 MiB; offsets and sizes are 64-bit, so
// files of 2 GiB and more are cut and resumed like any other.
constexpr int64_t kRangeBytes = 33554432;

// One range of a file: its number, the next offset still to fetch and its last offset
// (inclusive). The range is finished when begin > end.
struct ChunkRange {
  int32_t index = 0;
  int64_t begin = 0;
  int64_t end = 0;
};

// The ranges still pending for one file, in the order of its resume file.
using FileChunkList = std::vector<ChunkRange>;

// The ranges of a file of `size` bytes: range i covers [i * kRangeBytes,
// min((i + 1) * kRangeBytes, size) - 1]; the last may be shorter, none is empty.
FileChunkList SplitIntoRanges(int64_t size);

// Bytes still to fetch over the ranges that are not finished.
int64_t PendingBytes(const FileChunkList& ranges);

// Whether resumed ranges fit a file of `size` bytes: each pending range lies inside the range
// its index names and no index occurs twice. A resume file that fails this was written for
// another size or is damaged.
bool RangesFitFile(const FileChunkList& ranges, int64_t size);

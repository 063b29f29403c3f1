/*
 * Cuts a file into fixed-size ranges, counts what is left of them, and checks a resumed list by
 * working out the same limits again from each index.
 */
#include "update/download/chunk_range.h"

#include <algorithm>
#include <set>

FileChunkList SplitIntoRanges(int64_t size) {
  FileChunkList ranges;
  for (int64_t begin = 0; begin < size; begin += kRangeBytes) {
    ChunkRange range;
    range.index = static_cast<int32_t>(begin / kRangeBytes);
    range.begin = begin;
    // The end is inclusive: 40000000 bytes give 0-33554431 and 33554432-39999999.
    range.end = std::min(begin + kRangeBytes, size) - 1;
    ranges.push_back(range);
  }
  return ranges;
}

int64_t PendingBytes(const FileChunkList& ranges) {
  int64_t pending = 0;
  for (const ChunkRange& range : ranges) {
    if (range.end >= range.begin) pending += range.end - range.begin + 1;
  }
  return pending;
}

bool RangesFitFile(const FileChunkList& ranges, int64_t size) {
  std::set<int32_t> seen;
  for (const ChunkRange& range : ranges) {
    if (range.index < 0 || !seen.insert(range.index).second) return false;
    int64_t first = static_cast<int64_t>(range.index) * kRangeBytes;
    if (first >= size) return false;
    int64_t last = std::min(first + kRangeBytes, size) - 1;
    // The end must match exactly, while begin may have advanced as far as last + 1, which is a
    // finished range.
    if (range.end != last || range.begin < first || range.begin > last + 1) return false;
  }
  return true;
}

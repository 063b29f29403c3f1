/*
 * Repeats the writing side of a ranged fetch with a filler piece in place of network data.
 * WriteInRanges empties the file and cuts it into groups of `parallel` ranges; WriteGroup opens a
 * writer for each range, hands out pieces round after round, then closes them all before the next
 * group opens.
 */
#include "write_pass.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "range_writer.h"

namespace {

// One group of ranges open side by side, written piece by piece in turn until all are full.
int64_t WriteGroup(const std::string& filePath, int64_t first, int64_t last, int64_t rangeBytes, WriteWay way,
                   const std::vector<char>& piece) {
  // With size 100, ranges of 30 and `parallel` 2 the groups are [0, 60) and [60, 100); the second
  // has (40 + 29) / 30 = 2 writers, at 60 and 90, with 30 and 10 bytes left.
  std::vector<RangeWriter> writers(static_cast<size_t>((last - first + rangeBytes - 1) / rangeBytes));
  std::vector<int64_t> left(writers.size());
  for (size_t i = 0; i < writers.size(); ++i) {
    const int64_t start = first + static_cast<int64_t>(i) * rangeBytes;
    if (!writers[i].Open(filePath, start, way)) return -1;
    left[i] = std::min(rangeBytes, last - start);
  }
  for (bool more = true; more;) {
    more = false;
    for (size_t i = 0; i < writers.size(); ++i) {
      if (left[i] == 0) continue;
      // `pieceBytes` must be at least 1: with an empty piece `left` would not shrink and the loop
      // would never end.
      const size_t size = static_cast<size_t>(std::min<int64_t>(left[i], static_cast<int64_t>(piece.size())));
      if (writers[i].Write(piece.data(), size) != size) {
        fprintf(stderr, "%s: a write failed (error %lu)\n", filePath.c_str(), GetLastError());
        return -1;
      }
      left[i] -= static_cast<int64_t>(size);
      more = more || left[i] > 0;
    }
  }
  int64_t written = 0;
  for (RangeWriter& writer : writers) {
    if (!writer.Close()) return -1;
    written += writer.written();
  }
  return written;
}

}  // namespace

int64_t WriteInRanges(const std::string& filePath, int64_t size, int64_t rangeBytes, int parallel, WriteWay way,
                      size_t pieceBytes) {
  if (!CreateTargetFile(filePath)) return -1;
  const std::vector<char> piece(pieceBytes, 'w');
  const int64_t groupBytes = rangeBytes * parallel;
  int64_t written = 0;
  for (int64_t first = 0; first < size; first += groupBytes) {
    const int64_t group = WriteGroup(filePath, first, std::min(size, first + groupBytes), rangeBytes, way, piece);
    if (group < 0) return -1;
    written += group;
  }
  return written;
}

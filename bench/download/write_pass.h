#pragma once

#include <cstdint>
#include <string>

#include "write_way.h"

// The writes of a ranged fetch without the network: the file of `size` bytes in ranges of
// `rangeBytes`, `parallel` ranges open at a time, each taking a piece of `pieceBytes` in turn, as
// pieces arrive from transfers side by side. The bytes written, or -1 (with a line on stderr).
int64_t WriteInRanges(const std::string& filePath, int64_t size, int64_t rangeBytes, int parallel, WriteWay way,
                      size_t pieceBytes);

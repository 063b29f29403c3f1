#pragma once

// Hand-made patches for the patcher's tests: every malformed case is one field away from a
// valid patch.

#include <cstdint>
#include <string>
#include <vector>

namespace patch_testing {

struct Triple {
  int64_t x, y, z;
};

// 8-byte sign-magnitude number as the patch format stores it.
std::string Number(int64_t value);

// The inner patch: magic, the three lengths (from the blocks unless overridden) and the blocks.
struct InnerPatch {
  std::string magic = "BSDIFN40";
  std::vector<Triple> triples;
  std::string diff;
  std::string extra;
  int64_t newSize = 0;
  std::string Bytes() const;  // C and D from the blocks
  std::string BytesWithLengths(int64_t controlLength, int64_t diffLength) const;
};

// The container: raw size, packed size, zlib stream.
std::string Pack(const std::string& inner);
std::string PackWithSizes(const std::string& inner, uint32_t rawSize, uint32_t packedSize);

// A patch that writes content whole from the extra block.
std::string WholeFilePatch(const std::string& content);

}  // namespace patch_testing

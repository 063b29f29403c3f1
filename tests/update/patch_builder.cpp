/*
 * Builds patch bytes from the inside out: numbers form control triples, the blocks follow a header
 * of magic and three lengths, and the result is compressed behind two 32-bit sizes. The lengths
 * and sizes can be given apart from the data, so a test can make a header that disagrees with what
 * follows it. Nothing here checks its input.
 */
#include "update/patch_builder.h"

#include <zlib.h>


namespace patch_testing {

// Low byte first, with the sign in the top bit of byte 7: -5 becomes 05 00 00 00 00 00 00 80.
std::string Number(int64_t value) {
  uint64_t magnitude = value < 0 ? static_cast<uint64_t>(-value) : static_cast<uint64_t>(value);
  std::string out(8, '\0');
  for (int i = 0; i < 8; ++i) out[i] = static_cast<char>((magnitude >> (8 * i)) & 0xFF);
  if (value < 0) out[7] = static_cast<char>(out[7] | 0x80);
  return out;
}

std::string InnerPatch::Bytes() const {
  return BytesWithLengths(static_cast<int64_t>(triples.size()) * 24,
                          static_cast<int64_t>(diff.size()));
}

std::string InnerPatch::BytesWithLengths(int64_t controlLength, int64_t diffLength) const {
  std::string control;
  for (const Triple& t : triples) control += Number(t.x) + Number(t.y) + Number(t.z);
  return magic + Number(controlLength) + Number(diffLength) + Number(newSize) + control + diff +
         extra;
}

std::string PackWithSizes(const std::string& inner, uint32_t rawSize, uint32_t packedSize) {
  uLongf size = compressBound(inner.size());
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(&packed[0]), &size,
           reinterpret_cast<const Bytef*>(inner.data()), inner.size());
  packed.resize(size);
  // UINT32_MAX asks for the true stream length, so it cannot itself be written as a claimed size.
  if (packedSize == UINT32_MAX) packedSize = static_cast<uint32_t>(size);
  std::string header(8, '\0');
  for (int i = 0; i < 4; ++i) {
    header[i] = static_cast<char>((rawSize >> (8 * i)) & 0xFF);
    header[4 + i] = static_cast<char>((packedSize >> (8 * i)) & 0xFF);
  }
  return header + packed;
}

std::string Pack(const std::string& inner) {
  return PackWithSizes(inner, static_cast<uint32_t>(inner.size()), UINT32_MAX);
}

std::string WholeFilePatch(const std::string& content) {
  InnerPatch inner;
  // Empty content gets no triple, which leaves just the 32-byte header.
  if (!content.empty()) inner.triples = {{0, static_cast<int64_t>(content.size()), 0}};
  inner.extra = content;
  inner.newSize = static_cast<int64_t>(content.size());
  return Pack(inner.Bytes());
}

}  // namespace patch_testing

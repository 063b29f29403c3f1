#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace testing_support {

// An item written as it is given: its deflated bytes, and the size and checksum the archive's
// headers declare for them (which need not be theirs).
struct DeflatedZipItem {
  std::string deflated;
  uint64_t size = 0;
  uint32_t crc = 0;
};

// count zero bytes as a raw deflate stream (about a kibibyte for each mebibyte, made without
// deflating them all), with their true size and checksum.
DeflatedZipItem DeflatedZeros(uint64_t count);

// Writes a zip archive holding the items (archive name -> bytes), deflated, and the deflated
// ones as they are given; false on failure.
bool WriteZip(const std::wstring& path, const std::map<std::string, std::string>& items,
              const std::map<std::string, DeflatedZipItem>& deflated = {});

}  // namespace testing_support

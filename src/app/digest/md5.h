#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

// MD5 (RFC 1321). Digests are written as 32 lower-case hexadecimal characters.
class Md5Context {
 public:
  Md5Context();

  // Appends bytes; every completed 64-byte block goes through the transform.
  void Update(const void* data, size_t size);
  // Pads, appends the length and fixes the digest; later calls do nothing.
  void Finalize();
  // The 16 digest bytes, finalising first when needed.
  const uint8_t* Digest();
  // The digest as 32 lower-case hexadecimal characters, finalising first when needed.
  std::string HexDigest();

 private:
  void Transform(const uint8_t* block);

  uint32_t state_[4];
  uint32_t bit_count_[2];  // message length in bits: low word, high word
  uint8_t buffer_[64];
  uint8_t digest_[16];
  bool finalized_;
};

// The digest text of a block of memory.
std::string Md5OfMemory(const void* data, size_t size);

// Hashes an open binary stream to its end and closes it. size is 64-bit so files of 2 GiB and
// more are counted right. A read error is a failure: false, md5 empty and size 0, never the
// digest of the bytes read so far.
bool ComputeFileMd5(std::ifstream& file, std::string& md5, int64_t& size);

// Opens and hashes a file by wide path; false (md5 empty, size 0) when it cannot be opened or read.
bool ComputeFileMd5W(const std::wstring& path, std::string& md5, int64_t& size);

// True when the file (ANSI path) opens, reads completely and its digest text equals expected
// byte for byte (upper-case digits never match). md5 and size always receive what was computed:
// empty and 0 when the file could not be opened or read.
bool CheckFileMd5(const std::string& path, const std::string& expected, std::string& md5, int64_t& size);
// The same by wide path.
bool CheckFileMd5W(const std::wstring& path, const std::string& expected, std::string& md5, int64_t& size);

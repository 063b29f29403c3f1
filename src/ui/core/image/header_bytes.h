#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ui {

// Bounds-checked reads of an image file's bytes: every caller asks Has before it reads, so a
// file cut short or lying about its sizes never reads past its end.
class HeaderBytes {
 public:
  HeaderBytes(const void* bytes, size_t size) : bytes_(static_cast<const uint8_t*>(bytes)), size_(size) {}

  bool Has(size_t offset, size_t count) const { return offset <= size_ && count <= size_ - offset; }
  bool StartsWith(const char* signature, size_t count) const {
    return Has(0, count) && memcmp(bytes_, signature, count) == 0;
  }
  uint8_t Byte(size_t offset) const { return bytes_[offset]; }
  uint32_t BigEndian16(size_t offset) const { return (bytes_[offset] << 8) | bytes_[offset + 1]; }
  uint32_t LittleEndian16(size_t offset) const { return bytes_[offset] | (bytes_[offset + 1] << 8); }
  uint32_t BigEndian32(size_t offset) const { return (BigEndian16(offset) << 16) | BigEndian16(offset + 2); }
  uint32_t LittleEndian32(size_t offset) const {
    return LittleEndian16(offset) | (LittleEndian16(offset + 2) << 16);
  }
  size_t size() const { return size_; }

 private:
  const uint8_t* bytes_;
  size_t size_;
};

}  // namespace ui

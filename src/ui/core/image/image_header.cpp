#include "ui/core/image/image_header.h"

#include <cstdint>

#include "ui/core/image/header_bytes.h"
#include "ui/core/image/image_extent.h"

namespace ui {

namespace {

// Sizes beyond int are reported as too large rather than wrapped.
int Clamp(uint32_t value) { return value > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(value); }

bool ReadPng(const HeaderBytes& bytes, DeclaredImageSize* declared) {
  // The signature, then the IHDR chunk: length, type, width, height.
  if (!bytes.StartsWith("\x89PNG\r\n\x1a\n", 8) || !bytes.Has(8, 16)) return false;
  declared->width = Clamp(bytes.BigEndian32(16));
  declared->height = Clamp(bytes.BigEndian32(20));
  return true;
}

bool ReadGif(const HeaderBytes& bytes, DeclaredImageSize* declared) {
  if ((!bytes.StartsWith("GIF87a", 6) && !bytes.StartsWith("GIF89a", 6)) || !bytes.Has(6, 4)) return false;
  declared->width = static_cast<int>(bytes.LittleEndian16(6));
  declared->height = static_cast<int>(bytes.LittleEndian16(8));
  return true;
}

bool ReadBmp(const HeaderBytes& bytes, DeclaredImageSize* declared) {
  if (!bytes.StartsWith("BM", 2) || !bytes.Has(14, 4)) return false;
  const uint32_t info_size = bytes.LittleEndian32(14);
  if (info_size == 12) {  // the old core header: 16-bit sizes
    if (!bytes.Has(18, 4)) return false;
    declared->width = static_cast<int>(bytes.LittleEndian16(18));
    declared->height = static_cast<int>(bytes.LittleEndian16(20));
    return true;
  }
  if (!bytes.Has(18, 8)) return false;
  const int32_t width = static_cast<int32_t>(bytes.LittleEndian32(18));
  const int32_t height = static_cast<int32_t>(bytes.LittleEndian32(22));
  // A negative height is a top-down bitmap.
  declared->width = width;
  declared->height = height == INT32_MIN ? 0x7FFFFFFF : (height < 0 ? -height : height);
  return true;
}

bool ReadIco(const HeaderBytes& bytes, DeclaredImageSize* declared) {
  if (!bytes.StartsWith("\0\0\1\0", 4) || !bytes.Has(4, 2)) return false;
  const uint32_t count = bytes.LittleEndian16(4);
  if (count == 0) return false;
  // Each entry gives its size in one byte each, 0 standing for 256: the largest one counts.
  for (uint32_t entry = 0; entry < count; ++entry) {
    const size_t at = 6 + entry * 16;
    if (!bytes.Has(at, 2)) return false;
    const int width = bytes.Byte(at) == 0 ? 256 : bytes.Byte(at);
    const int height = bytes.Byte(at + 1) == 0 ? 256 : bytes.Byte(at + 1);
    if (width > declared->width) declared->width = width;
    if (height > declared->height) declared->height = height;
  }
  return true;
}

bool IsJpegFrameMarker(uint8_t marker) {
  // SOF0 to SOF15, except DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool ReadJpeg(const HeaderBytes& bytes, DeclaredImageSize* declared) {
  if (!bytes.StartsWith("\xFF\xD8", 2)) return false;
  size_t at = 2;
  // The segments before the first frame header, each "FF marker length(2) ...".
  while (bytes.Has(at, 4)) {
    if (bytes.Byte(at) != 0xFF) return false;
    const uint8_t marker = bytes.Byte(at + 1);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return false;  // end of image or scan before a frame
    const uint32_t length = bytes.BigEndian16(at + 2);
    if (length < 2) return false;
    if (IsJpegFrameMarker(marker)) {
      if (!bytes.Has(at + 4, 5)) return false;
      declared->height = static_cast<int>(bytes.BigEndian16(at + 5));
      declared->width = static_cast<int>(bytes.BigEndian16(at + 7));
      return true;
    }
    at += 2 + length;
  }
  return false;
}

}  // namespace

bool ReadDeclaredImageSize(const void* bytes, size_t size, DeclaredImageSize* declared) {
  if (!bytes || !declared) return false;
  const HeaderBytes header(bytes, size);
  *declared = DeclaredImageSize();
  return ReadPng(header, declared) || ReadGif(header, declared) || ReadBmp(header, declared) ||
         ReadJpeg(header, declared) || ReadIco(header, declared);
}

const char* RefuseBeforeDecoding(const void* bytes, size_t size) {
  DeclaredImageSize declared;
  if (!ReadDeclaredImageSize(bytes, size, &declared)) return "not an image of a known format";
  if (declared.width <= 0 || declared.height <= 0) return "the image declares no pixels";
  if (declared.width > kMaxImageSide || declared.height > kMaxImageSide) return "the image declares a size too large";
  // Decoders differ in what they make of the rest: one cut short is not shown in part.
  if (!HoldsWholeImage(bytes, size)) return "the image is cut short";
  return nullptr;
}

}  // namespace ui

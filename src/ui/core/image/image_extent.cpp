#include "ui/core/image/image_extent.h"

#include <cstdint>

#include "ui/core/image/header_bytes.h"

namespace ui {

namespace {

// Past every count read below: a file whose structure points beyond its end.
constexpr size_t kBeyond = SIZE_MAX;

// The type of a PNG's last chunk, "IEND".
constexpr uint32_t kPngEnd = 0x49454E44;

bool WholePng(const HeaderBytes& bytes) {
  // Chunks of length(4), type(4), data, checksum(4) up to IEND.
  for (size_t at = 8; bytes.Has(at, 12);) {
    const uint64_t length = bytes.BigEndian32(at);
    if (length > bytes.size() || !bytes.Has(at + 8, static_cast<size_t>(length) + 4)) return false;
    if (bytes.BigEndian32(at + 4) == kPngEnd) return true;
    at += 12 + static_cast<size_t>(length);
  }
  return false;
}

// The offset after a GIF's run of data sub-blocks (each a size byte and its bytes, ended by a
// zero size) that starts at at; kBeyond when the run is cut short.
size_t AfterGifSubBlocks(const HeaderBytes& bytes, size_t at) {
  while (bytes.Has(at, 1)) {
    const size_t count = bytes.Byte(at++);
    if (count == 0) return at;
    if (!bytes.Has(at, count)) return kBeyond;
    at += count;
  }
  return kBeyond;
}

// A colour table's size from a GIF descriptor's flags; 0 without one.
size_t GifColourTable(uint8_t flags) { return (flags & 0x80) ? 3u << ((flags & 7) + 1) : 0; }

bool WholeGif(const HeaderBytes& bytes) {
  // The signature and the screen descriptor, its colour table, then blocks.
  if (!bytes.Has(0, 13)) return false;
  size_t at = 13 + GifColourTable(bytes.Byte(10));
  bool image = false;
  while (at != kBeyond && bytes.Has(at, 1)) {
    const uint8_t introducer = bytes.Byte(at);
    if (introducer == 0x3B) return true;  // the trailer
    if (introducer == 0x21) {             // an extension: its label, then data
      at = bytes.Has(at, 2) ? AfterGifSubBlocks(bytes, at + 2) : kBeyond;
    } else if (introducer == 0x2C) {  // an image: its descriptor, colour table, code size and data
      if (!bytes.Has(at, 10)) return false;
      at += 10 + GifColourTable(bytes.Byte(at + 9));
      at = bytes.Has(at, 1) ? AfterGifSubBlocks(bytes, at + 1) : kBeyond;
      image = true;
    } else {
      return false;
    }
  }
  // Some writers leave the trailer out: a file that ends after a whole block is complete.
  return at == bytes.size() && image;
}

bool IsJpegStandaloneMarker(uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

// The offset of the marker that ends the entropy-coded data from at on: a stuffed FF 00 and a
// restart marker belong to the data. kBeyond when the data runs to the end.
size_t AfterJpegScanData(const HeaderBytes& bytes, size_t at) {
  while (bytes.Has(at, 2)) {
    if (bytes.Byte(at) != 0xFF) {
      ++at;
      continue;
    }
    const uint8_t next = bytes.Byte(at + 1);
    if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
      at += 2;
    } else if (next == 0xFF) {
      ++at;
    } else {
      return at;
    }
  }
  return kBeyond;
}

bool WholeJpeg(const HeaderBytes& bytes) {
  size_t at = 2;
  while (bytes.Has(at, 2)) {
    if (bytes.Byte(at) != 0xFF) return false;
    const uint8_t marker = bytes.Byte(at + 1);
    if (marker == 0xD9) return true;  // the end of the image
    if (marker == 0xFF || IsJpegStandaloneMarker(marker)) {
      at += marker == 0xFF ? 1 : 2;
      continue;
    }
    if (!bytes.Has(at + 2, 2)) return false;
    const size_t length = bytes.BigEndian16(at + 2);
    if (length < 2 || !bytes.Has(at + 2, length)) return false;
    at += 2 + length;
    if (marker == 0xDA) at = AfterJpegScanData(bytes, at);
  }
  return false;
}

bool WholeBmp(const HeaderBytes& bytes) {
  if (!bytes.Has(10, 8)) return false;
  const uint64_t pixels = bytes.LittleEndian32(10);
  const uint32_t info_size = bytes.LittleEndian32(14);
  int64_t width = 0, height = 0;
  uint32_t bits = 0, compression = 0, image_size = 0;
  if (info_size == 12) {  // the old core header: 16-bit sizes, no compression
    if (!bytes.Has(14, 12)) return false;
    width = bytes.LittleEndian16(18);
    height = bytes.LittleEndian16(20);
    bits = bytes.LittleEndian16(24);
  } else {
    if (info_size < 40 || !bytes.Has(14, 40)) return false;
    width = static_cast<int32_t>(bytes.LittleEndian32(18));
    height = static_cast<int32_t>(bytes.LittleEndian32(22));
    bits = bytes.LittleEndian16(28);
    compression = bytes.LittleEndian32(30);
    image_size = bytes.LittleEndian32(34);
  }
  if (width < 0) width = -width;
  if (height < 0) height = -height;  // a top-down bitmap
  // Plain rows (none, bit fields, alpha bit fields) have a known size; compressed data only
  // the one the header gives.
  const bool plain = compression == 0 || compression == 3 || compression == 6;
  if (!plain && image_size == 0) return false;
  const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
  if (plain && height != 0 && stride > bytes.size() / static_cast<uint64_t>(height)) return false;
  const uint64_t data = plain ? stride * static_cast<uint64_t>(height) : image_size;
  return pixels <= bytes.size() && data <= bytes.size() - pixels;
}

bool WholeIco(const HeaderBytes& bytes) {
  if (!bytes.Has(4, 2)) return false;
  const size_t count = bytes.LittleEndian16(4);
  if (count == 0 || !bytes.Has(6, count * 16)) return false;
  // Each directory entry gives its image's size and offset.
  for (size_t entry = 0; entry < count; ++entry) {
    const size_t at = 6 + entry * 16;
    const size_t size = bytes.LittleEndian32(at + 8);
    const size_t offset = bytes.LittleEndian32(at + 12);
    if (size == 0 || !bytes.Has(offset, size)) return false;
  }
  return true;
}

}  // namespace

bool HoldsWholeImage(const void* bytes, size_t size) {
  if (!bytes) return false;
  const HeaderBytes file(bytes, size);
  if (file.StartsWith("\x89PNG\r\n\x1a\n", 8)) return WholePng(file);
  if (file.StartsWith("GIF87a", 6) || file.StartsWith("GIF89a", 6)) return WholeGif(file);
  if (file.StartsWith("\xFF\xD8", 2)) return WholeJpeg(file);
  if (file.StartsWith("BM", 2)) return WholeBmp(file);
  if (file.StartsWith("\0\0\1\0", 4)) return WholeIco(file);
  return false;
}

}  // namespace ui

#pragma once

#include <cstddef>

namespace ui {

// The size an image file declares in its header, read without decoding it: a skin image that
// claims to be huge would otherwise be decoded in full (and hold the window back) before GDI+
// or our own limits could refuse it.

// The largest side of a skin image: a window-sized background is well below it.
constexpr int kMaxImageSide = 4096;

struct DeclaredImageSize {
  int width = 0;
  int height = 0;
};

// PNG, GIF, BMP, JPEG and ICO headers. False for any other format, or a header cut short.
bool ReadDeclaredImageSize(const void* bytes, size_t size, DeclaredImageSize* declared);

// Why an image must not be decoded: null when its header declares a known format with a size
// from 1 x 1 to kMaxImageSide x kMaxImageSide, and the file holds all the data its structure
// announces (HoldsWholeImage).
const char* RefuseBeforeDecoding(const void* bytes, size_t size);

}  // namespace ui

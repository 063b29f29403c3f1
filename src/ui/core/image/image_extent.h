#pragma once

#include <cstddef>

namespace ui {

// Whether an image file holds all the data its own structure announces: a PNG up to its IEND
// chunk, a GIF up to its trailer (or the end of a whole block after its first image), a JPEG
// up to its end-of-image marker, a BMP's whole pixel rows and an ICO's every entry. Decoders
// differ in what they make of a file cut short (some show the part they got, the rest grey or
// transparent), so a skin image is judged by its bytes. False for any other format.
bool HoldsWholeImage(const void* bytes, size_t size);

}  // namespace ui

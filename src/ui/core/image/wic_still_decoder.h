#pragma once

#include <objidl.h>
#include <windows.h>

#include <cstddef>
#include <memory>

namespace ui {

class FramePixels;

struct WicStill {
  std::unique_ptr<FramePixels> pixels;
  UINT width = 0;
  UINT height = 0;
};

// A still PNG, JPEG or BMP decoded by the Windows Imaging Component straight into a frame's DIB,
// premultiplied. GDI+ decodes the same file, copies it into a bitmap of its own and converts it
// once more: about twice as long for a window-sized background, which the first paint of a
// window waits on. `bytes` are the stream's, for their signature; the stream is read from its
// start and left anywhere. No pixels (and the caller decodes with GDI+) for any other format
// (a GIF keeps its frame delays, an icon GDI+'s choice of size), a file of more than one
// frame, a side beyond kMaxImageSide, or anything WIC cannot do on this thread. Any thread.
WicStill DecodeStillWithWic(IStream* stream, const void* bytes, size_t size);

}  // namespace ui

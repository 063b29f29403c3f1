#include "ui/core/image/frame_pixels.h"

#include <cstring>

namespace ui {

namespace {

HBITMAP CreateTopDownDib(UINT width, UINT height, void** bits) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  info.bmiHeader.biHeight = -static_cast<LONG>(height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// GDI+ converts the frame to premultiplied ARGB; the rows go into the DIB.
bool CopyPremultiplied(Gdiplus::Bitmap& source, UINT width, UINT height, BYTE* bits) {
  Gdiplus::Rect area(0, 0, static_cast<INT>(width), static_cast<INT>(height));
  Gdiplus::BitmapData data;
  if (source.LockBits(&area, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok) return false;
  const size_t row = static_cast<size_t>(width) * 4;
  for (UINT y = 0; y < height; ++y) {
    std::memcpy(bits + row * y, static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride, row);
  }
  source.UnlockBits(&data);
  return true;
}

bool AllOpaque(const BYTE* bits, UINT width, UINT height) {
  const size_t count = static_cast<size_t>(width) * height;
  for (size_t i = 0; i < count; ++i) {
    if (bits[i * 4 + 3] != 0xFF) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<FramePixels> FramePixels::Copy(Gdiplus::Bitmap& source, UINT width, UINT height) {
  std::unique_ptr<FramePixels> frame(new FramePixels());
  void* bits = nullptr;
  frame->dib_ = CreateTopDownDib(width, height, &bits);
  if (!frame->dib_ || !bits) return nullptr;
  if (!CopyPremultiplied(source, width, height, static_cast<BYTE*>(bits))) return nullptr;
  frame->opaque_ = AllOpaque(static_cast<const BYTE*>(bits), width, height);
  frame->bitmap_ = std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(width), static_cast<INT>(height),
                                                     static_cast<INT>(width * 4), PixelFormat32bppPARGB,
                                                     static_cast<BYTE*>(bits));
  if (frame->bitmap_->GetLastStatus() != Gdiplus::Ok) return nullptr;
  return frame;
}

FramePixels::~FramePixels() {
  // The GDI+ bitmap borrows the DIB's pixels: it goes first.
  bitmap_.reset();
  if (dib_) DeleteObject(dib_);
}

}  // namespace ui

#include "ui/core/image/frame_pixels.h"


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

// Whether the frame's format has no alpha at all: its pixels are opaque, and premultiplied they
// are the same as plain.
bool FormatIsOpaque(Gdiplus::PixelFormat format) {
  return format == PixelFormat24bppRGB || format == PixelFormat32bppRGB || format == PixelFormat48bppRGB;
}

// GDI+ writes the frame straight into the DIB's rows in `format`; false when it cannot.
bool LockInto(Gdiplus::Bitmap& source, UINT width, UINT height, Gdiplus::PixelFormat format, BYTE* bits) {
  Gdiplus::Rect area(0, 0, static_cast<INT>(width), static_cast<INT>(height));
  Gdiplus::BitmapData data = {};
  data.Width = width;
  data.Height = height;
  data.Stride = static_cast<INT>(width * 4);
  data.PixelFormat = format;
  data.Scan0 = bits;
  if (source.LockBits(&area, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf, format, &data) !=
      Gdiplus::Ok) {
    return false;
  }
  source.UnlockBits(&data);
  return true;
}

void SetOpaque(BYTE* bits, UINT width, UINT height) {
  const size_t count = static_cast<size_t>(width) * height;
  for (size_t i = 0; i < count; ++i) bits[i * 4 + 3] = 0xFF;
}

// The frame's pixels premultiplied in the DIB. A frame without alpha is taken as plain 32-bit
// RGB made opaque: GDI+'s own conversion to premultiplied ARGB goes pixel by pixel and takes
// about as long as decoding a window-sized background.
bool CopyPremultiplied(Gdiplus::Bitmap& source, UINT width, UINT height, BYTE* bits) {
  if (FormatIsOpaque(source.GetPixelFormat()) && LockInto(source, width, height, PixelFormat32bppRGB, bits)) {
    SetOpaque(bits, width, height);
    return true;
  }
  return LockInto(source, width, height, PixelFormat32bppPARGB, bits);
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
  return Make(width, height, [&](BYTE* bits) { return CopyPremultiplied(source, width, height, bits); });
}

std::unique_ptr<FramePixels> FramePixels::Make(UINT width, UINT height, const std::function<bool(BYTE* bits)>& fill) {
  std::unique_ptr<FramePixels> frame(new FramePixels());
  void* bits = nullptr;
  frame->dib_ = CreateTopDownDib(width, height, &bits);
  if (!frame->dib_ || !bits) return nullptr;
  if (!fill(static_cast<BYTE*>(bits))) return nullptr;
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

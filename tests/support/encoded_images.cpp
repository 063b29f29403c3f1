/*
 * Draws a picture from formulas and encodes it in memory, without any file. EncodedImages starts
 * GDI+ first, since every bitmap here depends on it, then passes the pictures through
 * EncodeBitmap. The GIF comes from a palette picture of its own, and the icon is a hand-written
 * directory put in front of the PNG bytes already made.
 */
#include "support/encoded_images.h"

#include <windows.h>
#include <objidl.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "support/gdiplus_session.h"
#include "support/golden_image.h"
#include "ui/render/gdiplus_headers.h"

namespace testing_support {

namespace {

// Every pixel its own colour, opaque.
std::unique_ptr<Gdiplus::Bitmap> Picture(int width, int height) {
  auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat24bppRGB);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The casts wrap at 256. Pixel (1, 2) gets red 9, green 13 and blue 33.
      bitmap->SetPixel(x, y, Gdiplus::Color(255, static_cast<BYTE>(x * 7 + y), static_cast<BYTE>(y * 5 + x * 3),
                                            static_cast<BYTE>((x ^ y) * 11)));
    }
  }
  return bitmap;
}

// The same kind of picture in 256 colours of a palette: what a GIF holds (and all Wine's encoder
// takes).
std::unique_ptr<Gdiplus::Bitmap> PalettePicture(int width, int height) {
  auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat8bppIndexed);
  // ColorPalette declares room for one entry, so 255 more make the 256.
  std::vector<BYTE> storage(sizeof(Gdiplus::ColorPalette) + 255 * sizeof(Gdiplus::ARGB));
  auto* palette = reinterpret_cast<Gdiplus::ColorPalette*>(storage.data());
  palette->Flags = 0;
  palette->Count = 256;
  for (UINT i = 0; i < 256; ++i) palette->Entries[i] = Gdiplus::Color::MakeARGB(255, i, 255 - i, (i * 7) & 0xFF);
  bitmap->SetPalette(palette);
  Gdiplus::Rect area(0, 0, width, height);
  Gdiplus::BitmapData data;
  if (bitmap->LockBits(&area, Gdiplus::ImageLockModeWrite, PixelFormat8bppIndexed, &data) == Gdiplus::Ok) {
    for (int y = 0; y < height; ++y) {
      // Rows are padded to a multiple of four bytes, so the step is Stride, not the width: 5
      // pixels take 8 bytes.
      auto* row = static_cast<BYTE*>(data.Scan0) + y * data.Stride;
      // The palette index wraps too: x 30 and y 5 give 275, stored as 19.
      for (int x = 0; x < width; ++x) row[x] = static_cast<BYTE>(x * 7 + y * 13);
    }
    bitmap->UnlockBits(&data);
  }
  return bitmap;
}

void AppendLittleEndian(std::string& bytes, uint32_t value, int count) {
  // The lowest byte goes first: 22 in four bytes is 22, 0, 0, 0.
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
}

// An icon with one entry that holds the PNG.
std::string IconOf(const std::string& png, int width, int height) {
  std::string icon;
  AppendLittleEndian(icon, 0, 2);  // reserved
  AppendLittleEndian(icon, 1, 2);  // an icon
  AppendLittleEndian(icon, 1, 2);  // one entry
  // The size has a single byte, in which 0 stands for 256.
  icon.push_back(static_cast<char>(width >= 256 ? 0 : width));
  icon.push_back(static_cast<char>(height >= 256 ? 0 : height));
  AppendLittleEndian(icon, 0, 2);   // no palette, reserved
  AppendLittleEndian(icon, 1, 2);   // planes
  AppendLittleEndian(icon, 32, 2);  // bits per pixel
  AppendLittleEndian(icon, static_cast<uint32_t>(png.size()), 4);
  // The header's 6 bytes and the entry's 16 make 22, the offset of the PNG.
  AppendLittleEndian(icon, 22, 4);  // right after this directory
  return icon + png;
}

}  // namespace

std::string EncodeBitmap(Gdiplus::Bitmap& bitmap, const wchar_t* mime) {
  CLSID encoder;
  IStream* stream = nullptr;
  // TRUE makes the stream own its memory block, so Release frees it and the bytes must be copied
  // before.
  if (!ImageEncoder(mime, encoder) || FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return std::string();
  std::string bytes;
  HGLOBAL block = nullptr;
  if (bitmap.Save(stream, &encoder, nullptr) == Gdiplus::Ok && SUCCEEDED(GetHGlobalFromStream(stream, &block))) {
    // The length comes from the stream, as the block can be larger than what was written.
    STATSTG stat = {};
    stream->Stat(&stat, STATFLAG_NONAME);
    if (const auto* data = static_cast<const char*>(GlobalLock(block))) {
      bytes.assign(data, static_cast<size_t>(stat.cbSize.QuadPart));
      GlobalUnlock(block);
    }
  }
  stream->Release();
  return bytes;
}

std::vector<EncodedImage> EncodedImages(int width, int height) {
  EnsureGdiplus();
  const std::unique_ptr<Gdiplus::Bitmap> picture = Picture(width, height);
  const std::string png = EncodeBitmap(*picture, L"image/png");
  // A failed encoding keeps its place in the list.
  return {{".png", png},
          {".jpg", EncodeBitmap(*picture, L"image/jpeg")},
          {".gif", EncodeBitmap(*PalettePicture(width, height), L"image/gif")},
          {".bmp", EncodeBitmap(*picture, L"image/bmp")},
          {".ico", IconOf(png, width, height)}};
}

}  // namespace testing_support

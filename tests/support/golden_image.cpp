/*
 * Captures drawn or on-screen pixels as PixelImage buffers and checks them against PNG files kept
 * with the sources. CopyPixels packs rows into the layout the rest relies on, width * 4 bytes per
 * row without padding, so At can index straight into it. MatchesGolden loads the golden, checks
 * that the sizes agree (At checks no bounds), then counts differing pixels and writes the failure
 * images. SavePng and LoadPng start GDI+ themselves; ImageEncoder does not and needs it running
 * already.
 */
#include "support/golden_image.h"

#include <objidl.h>

#include <gdiplus.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "support/gdiplus_session.h"
#include "support/test_paths.h"

namespace testing_support {

namespace {

// The name without folder or extension, from which the failure images are named:
// goldens\nine_grid.png gives nine_grid. The folder is cut off first, so a dot in a folder name is
// not taken for the start of the extension.
std::wstring FileNameOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? name : name.substr(0, dot);
}

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

// The largest difference among the four channels, alpha included: 0xFF102030 against 0xFF122830
// gives 8, from green (0x20 and 0x28), not the sum of 10.
int ChannelDelta(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int delta = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    if (delta > worst) worst = delta;
  }
  return worst;
}

// Differing pixels red, the rest a faded grey copy of the actual image.
PixelImage DiffImage(const PixelImage& actual, const PixelImage& golden, int channel) {
  PixelImage diff = actual;
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      uint8_t* p = &diff.bgra[(static_cast<size_t>(y) * actual.width + x) * 4];
      if (ChannelDelta(actual.At(x, y), golden.At(x, y)) > channel) {
        p[0] = 0, p[1] = 0, p[2] = 255, p[3] = 255;
      } else {
        // The three channels sum to at most 765, and 765 / 12 is 63, so the grey runs from 192 for
        // black to 255 for white and cannot wrap.
        const uint8_t grey = static_cast<uint8_t>(192 + (p[0] + p[1] + p[2]) / 12);
        p[0] = p[1] = p[2] = grey, p[3] = 255;
      }
    }
  }
  return diff;
}

bool UpdatingGoldens() {
  const char* value = std::getenv("LAUNCHER_UPDATE_GOLDENS");
  return value && std::strcmp(value, "1") == 0;
}

}  // namespace

uint32_t PixelImage::At(int x, int y) const {
  const uint8_t* p = &bgra[(static_cast<size_t>(y) * width + x) * 4];
  return (static_cast<uint32_t>(p[3]) << 24) | (p[2] << 16) | (p[1] << 8) | p[0];
}

PixelImage CopyPixels(const uint8_t* top_row, int width, int height, int stride) {
  PixelImage image;
  image.width = width;
  image.height = height;
  image.bgra.resize(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    // Row by row, since source rows may be padded or, with a negative stride, run upwards in
    // memory; the signed cast keeps the offset negative then.
    std::memcpy(&image.bgra[static_cast<size_t>(y) * width * 4], top_row + static_cast<ptrdiff_t>(y) * stride,
                static_cast<size_t>(width) * 4);
  }
  return image;
}

bool ImageEncoder(const wchar_t* mime, CLSID& clsid) {
  UINT count = 0, size = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return false;
  // The size is in bytes and exceeds count structs: the strings that MimeType and other members
  // point to lie in the same block, so the buffer must live as long as the entries are read.
  std::vector<BYTE> buffer(size);
  auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (Gdiplus::GetImageEncoders(count, size, encoders) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (std::wcscmp(encoders[i].MimeType, mime) == 0) {
      clsid = encoders[i].Clsid;
      return true;
    }
  }
  return false;
}

bool SavePng(const std::wstring& path, const PixelImage& image) {
  EnsureGdiplus();
  CLSID png;
  if (!ImageEncoder(L"image/png", png) || image.width <= 0 || image.height <= 0) return false;
  // The bitmap works on the image's own bytes without copying them, so the image has to outlive
  // it; the cast is there because the constructor takes a non-const pointer.
  Gdiplus::Bitmap bitmap(image.width, image.height, image.width * 4, PixelFormat32bppARGB,
                         const_cast<BYTE*>(image.bgra.data()));
  return bitmap.Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
}

bool LoadPng(const std::wstring& path, PixelImage& image) {
  EnsureGdiplus();
  std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromFile(path.c_str()));
  if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok) return false;
  Gdiplus::Rect area(0, 0, static_cast<INT>(bitmap->GetWidth()), static_cast<INT>(bitmap->GetHeight()));
  Gdiplus::BitmapData data;
  // Locking in this format makes GDI+ convert whatever the PNG holds, such as 24-bit or palette
  // pixels, to the four bytes per pixel that CopyPixels expects.
  if (bitmap->LockBits(&area, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok) return false;
  image = CopyPixels(static_cast<const uint8_t*>(data.Scan0), area.Width, area.Height, data.Stride);
  bitmap->UnlockBits(&data);
  return true;
}

::testing::AssertionResult MatchesGolden(const std::wstring& golden, const PixelImage& image,
                                         GoldenTolerance tolerance) {
  const std::wstring golden_path = SourcePath(golden);
  if (UpdatingGoldens()) {
    if (!SavePng(golden_path, image)) return ::testing::AssertionFailure() << "cannot write " << Narrow(golden_path);
    return ::testing::AssertionSuccess();
  }
  const std::wstring folder = BinaryPath(L"golden_failures");
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring actual_path = folder + L"\\" + FileNameOf(golden) + L"_actual.png";
  const std::wstring diff_path = folder + L"\\" + FileNameOf(golden) + L"_diff.png";

  PixelImage expected;
  if (!LoadPng(golden_path, expected)) {
    SavePng(actual_path, image);
    return ::testing::AssertionFailure() << "no golden " << Narrow(golden_path) << "; actual image written to "
                                         << Narrow(actual_path) << " (LAUNCHER_UPDATE_GOLDENS=1 makes it the golden)";
  }
  if (expected.width != image.width || expected.height != image.height) {
    SavePng(actual_path, image);
    return ::testing::AssertionFailure() << "size " << image.width << "x" << image.height << " but the golden is "
                                         << expected.width << "x" << expected.height << "; actual image written to "
                                         << Narrow(actual_path);
  }
  int differing = 0, worst = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const int delta = ChannelDelta(image.At(x, y), expected.At(x, y));
      if (delta > worst) worst = delta;
      // Strictly more: with the default tolerance a channel off by 16 still matches, while one off
      // by 17 counts the pixel, and a single such pixel fails the image.
      if (delta > tolerance.channel) ++differing;
    }
  }
  if (differing <= tolerance.pixels) return ::testing::AssertionSuccess();
  SavePng(actual_path, image);
  SavePng(diff_path, DiffImage(image, expected, tolerance.channel));
  return ::testing::AssertionFailure() << differing << " pixels differ from " << Narrow(golden_path)
                                       << " (largest channel difference " << worst << "); see "
                                       << Narrow(actual_path) << " and " << Narrow(diff_path);
}

PixelImage OverBackground(const PixelImage& image, uint32_t rgb) {
  PixelImage out = image;
  const uint8_t background[3] = {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                                 static_cast<uint8_t>(rgb >> 16)};
  for (size_t i = 0; i < out.bgra.size(); i += 4) {
    const int alpha = out.bgra[i + 3];
    for (int channel = 0; channel < 3; ++channel) {
      // Colours are premultiplied, so only the background is scaled: blue 100 at alpha 128 over
      // 255 gives 100 + 255 * 127 / 255 = 227. The clamp below covers a colour larger than its
      // alpha, which could pass 255 on a bright background.
      const int value = out.bgra[i + channel] + background[channel] * (255 - alpha) / 255;
      out.bgra[i + channel] = static_cast<uint8_t>(value > 255 ? 255 : value);
    }
    out.bgra[i + 3] = 255;
  }
  return out;
}

PixelImage ScreenPixels(const RECT& screen) {
  const int width = screen.right - screen.left;
  const int height = screen.bottom - screen.top;
  if (width <= 0 || height <= 0) return PixelImage();
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return PixelImage();
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, bitmap);
  HDC source = GetDC(nullptr);
  BitBlt(memory, 0, 0, width, height, source, screen.left, screen.top, SRCCOPY);
  ReleaseDC(nullptr, source);
  // GDI may batch its drawing; the flush makes sure the copy has landed before the bits are read
  // directly.
  GdiFlush();
  PixelImage image = CopyPixels(static_cast<const uint8_t*>(bits), width, height, width * 4);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
  // A screen copy carries no meaningful alpha, so each fourth byte is set to opaque.
  for (size_t i = 3; i < image.bgra.size(); i += 4) image.bgra[i] = 255;
  return image;
}

void SaveScreenshot(const PixelImage& image, const std::wstring& name) {
  const std::wstring folder = BinaryPath(L"screenshots");
  CreateDirectoryW(folder.c_str(), nullptr);
  SavePng(folder + L"\\" + name, image);
}

}  // namespace testing_support

#include <gtest/gtest.h>
#include <objidl.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/encoded_images.h"
#include "support/gdiplus_session.h"
#include "ui/core/image_info.h"
#include "ui/render/gdiplus_headers.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A 7 x 5 picture (an odd width, so rows of 3-byte pixels are not whole words) with every
// channel varying and, where the format keeps it, alpha from clear to opaque.
std::unique_ptr<Gdiplus::Bitmap> Picture(Gdiplus::PixelFormat format) {
  auto bitmap = std::make_unique<Gdiplus::Bitmap>(7, 5, format);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) {
      const BYTE alpha = static_cast<BYTE>(x == 0 ? 0 : 40 * x + 15);
      bitmap->SetPixel(x, y, Gdiplus::Color(alpha, static_cast<BYTE>(30 * x + 10), static_cast<BYTE>(50 * y),
                                            static_cast<BYTE>(200 - 20 * x - 10 * y)));
    }
  }
  return bitmap;
}

Bytes Encode(Gdiplus::Bitmap& bitmap, const wchar_t* mime) {
  const std::string bytes = testing_support::EncodeBitmap(bitmap, mime);
  return Bytes(bytes.begin(), bytes.end());
}

// The image as GDI+ alone decodes it.
std::unique_ptr<ui::ImageInfo> DecodedByGdiplus(const Bytes& bytes) {
  IStream* stream = nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) return nullptr;
  std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromStream(stream));
  stream->Release();
  return ui::ImageInfo::FromBitmap(std::move(bitmap), L"");
}

const BYTE* Pixels(const ui::ImageInfo& image) {
  DIBSECTION section = {};
  if (GetObjectW(image.frame_handle(0), sizeof(section), &section) != sizeof(section)) return nullptr;
  return static_cast<const BYTE*>(section.dsBm.bmBits);
}

// The still formats decode straight into premultiplied pixels, without GDI+: the pixels and
// the alpha flag must be those GDI+'s own decoding gives, in every pixel layout a skin's files
// come in (each takes its own way into the frame).
TEST(ImageDecoders, StillImagesDecodeAsGdiplusDecodesThem) {
  testing_support::EnsureGdiplus();
  const struct {
    const char* name;
    Gdiplus::PixelFormat format;
    const wchar_t* mime;
  } cases[] = {
      {"PNG with alpha", PixelFormat32bppARGB, L"image/png"},
      {"PNG of 24-bit pixels", PixelFormat24bppRGB, L"image/png"},
      {"BMP of 24-bit pixels", PixelFormat24bppRGB, L"image/bmp"},
      {"BMP of 32-bit pixels", PixelFormat32bppRGB, L"image/bmp"},
      {"JPEG", PixelFormat24bppRGB, L"image/jpeg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = Encode(*Picture(c.format), c.mime);
    ASSERT_FALSE(bytes.empty());
    const std::unique_ptr<ui::ImageInfo> decoded = ui::ImageInfo::FromBytes(bytes.data(), bytes.size(), L"");
    const std::unique_ptr<ui::ImageInfo> reference = DecodedByGdiplus(bytes);
    ASSERT_NE(decoded, nullptr);
    ASSERT_NE(reference, nullptr);
    ASSERT_EQ(decoded->width(), 7);
    ASSERT_EQ(decoded->height(), 5);
    EXPECT_EQ(decoded->has_alpha(), reference->has_alpha());
    const BYTE* ours = Pixels(*decoded);
    const BYTE* theirs = Pixels(*reference);
    ASSERT_TRUE(ours && theirs);
    for (int i = 0; i < 7 * 5 * 4; ++i) {
      ASSERT_LE(std::abs(ours[i] - theirs[i]), 1) << "byte " << i << " (pixel " << i / 4 << ")";
    }
  }
}

}  // namespace

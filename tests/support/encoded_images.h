#pragma once

#include <string>
#include <vector>

namespace Gdiplus {
class Bitmap;
}

namespace testing_support {

// An image file of each format a skin may carry, encoded at run time (GDI+'s encoders; the icon
// wraps the PNG): a picture whose pixels all differ, so the compressed data is not trivially
// short, width x height pixels.
struct EncodedImage {
  const char* extension;  // ".png", ".jpg", ".gif", ".bmp", ".ico"
  std::string bytes;
};
std::vector<EncodedImage> EncodedImages(int width, int height);

// A bitmap in GDI+'s encoder of a MIME type ("image/png"); empty when it has no such encoder or
// the encoding fails. GDI+ must be started (EnsureGdiplus).
std::string EncodeBitmap(Gdiplus::Bitmap& bitmap, const wchar_t* mime);

}  // namespace testing_support

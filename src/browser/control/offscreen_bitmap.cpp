/*
 * Keeps one DIB section selected into a memory DC, so that frames can be written through its pixel
 * pointer and drawn through the DC. Create must succeed before CopyFrom accepts anything, and a
 * frame of another size needs a new Create. Each failed step goes back through Reset, which leaves
 * nothing half made.
 */
#include "browser/control/offscreen_bitmap.h"

#include <atomic>
#include <cstring>

namespace qor_comp {
namespace {

std::atomic<int> creations{0};

}  // namespace

int OffscreenBitmap::Creations() { return creations.load(); }

void OffscreenBitmap::Reset() {
  // GDI does not delete a bitmap while it is selected into a DC, so the former object goes back in
  // first.
  if (dc_ && previousObject_) SelectObject(dc_, previousObject_);
  if (bitmap_) DeleteObject(bitmap_);
  if (dc_) DeleteDC(dc_);
  dc_ = nullptr;
  bitmap_ = nullptr;
  previousObject_ = nullptr;
  description_ = {};
  valid_ = false;
}

bool OffscreenBitmap::Create(HDC reference, int width, int height) {
  Reset();
  if (!reference || width <= 0 || height <= 0) return false;
  dc_ = CreateCompatibleDC(reference);
  if (!dc_) return false;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows, as the engine paints them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * height * 4;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(reference, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // A DIB that could not be made leaves the surface invalid: nothing is copied or drawn.
  if (!bitmap_ || !bits) {
    Reset();
    return false;
  }
  creations++;
  previousObject_ = SelectObject(dc_, bitmap_);
  // The description supplies the pixel address that CopyFrom and pixels() use.
  if (!GetObjectW(bitmap_, sizeof(description_), &description_) || !description_.bmBits) {
    Reset();
    return false;
  }
  width_ = width;
  height_ = height;
  valid_ = true;
  std::memset(description_.bmBits, 0, static_cast<size_t>(width) * height * 4);
  return true;
}

bool OffscreenBitmap::CopyFrom(const void* pixels, int width, int height) {
  if (!valid_ || !pixels || width != width_ || height != height_) return false;
  // Rows of 32-bit pixels have no padding, so one copy moves the frame: 800 x 600 takes 1,920,000
  // bytes.
  std::memcpy(description_.bmBits, pixels, static_cast<size_t>(width) * height * 4);
  return true;
}

}  // namespace qor_comp

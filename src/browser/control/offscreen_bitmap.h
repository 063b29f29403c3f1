#pragma once
// One off-screen surface of a browser control: a memory DC holding a top-down 32-bit DIB section
// into which painted frames are copied whole.

#include <windows.h>

#include <cstdint>

namespace qor_comp {

class OffscreenBitmap {
 public:
  OffscreenBitmap() = default;
  OffscreenBitmap(const OffscreenBitmap&) = delete;
  OffscreenBitmap& operator=(const OffscreenBitmap&) = delete;
  ~OffscreenBitmap() { Reset(); }

  // Frees the DIB and the DC; the size of the last creation stays.
  void Reset();
  // A zeroed width x height DIB on a DC compatible with `reference`. False (and nothing valid)
  // without a reference DC, for a size of 0 or less, or when GDI refuses the DC or the DIB.
  bool Create(HDC reference, int width, int height);
  // Copies a whole width x height frame; false when the sizes differ or there is no DIB.
  bool CopyFrom(const void* pixels, int width, int height);

  bool valid() const { return valid_; }
  HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const uint32_t* pixels() const { return static_cast<const uint32_t*>(description_.bmBits); }
  // DIB sections made since the start of the process (for measurements).
  static int Creations();

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previousObject_ = nullptr;
  BITMAP description_ = {};
  int width_ = 0;
  int height_ = 0;
  bool valid_ = false;
};

}  // namespace qor_comp

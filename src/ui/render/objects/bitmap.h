#pragma once

#include <windows.h>

#include "runtime/weak_callback.h"

namespace ui {

// A 32-bit DIB section: blue, green, red, alpha per pixel, rows without padding. Every render
// context's pixel store. Rectangles are in image coordinates (row 0 is the top row whichever
// way the rows are stored).
class IBitmap : public virtual nbase::SupportWeakCallback {
 public:
  virtual ~IBitmap() = default;

  // Replaces any DIB held. Flip true stores the rows top-down. False for a null device context,
  // a size that is not positive, or a DIB that cannot be made (the bitmap is then empty).
  virtual bool Init(HDC dc, int width, int height, bool flip) = 0;
  virtual void Clear() = 0;
  // The caller takes the handle; the bitmap is empty afterwards.
  virtual HBITMAP DetachBitmap() = 0;
  virtual HBITMAP GetHBitmap() = 0;
  virtual BYTE* GetBits() = 0;
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;
  // Every byte of every pixel inside the rectangle (clipped to the bitmap) becomes `alpha`.
  virtual void ClearAlpha(const RECT& rect, int alpha) = 0;
  // Inside the dirty rectangle, except in the four corner squares of the padding: alpha 0 when
  // a non-zero `alpha` marker is still there (nothing drew over it), otherwise 255.
  virtual void RestoreAlpha(const RECT& dirty, const RECT& padding, int alpha) = 0;
};

class GdiBitmap : public IBitmap {
 public:
  GdiBitmap() = default;
  ~GdiBitmap() override;
  GdiBitmap(const GdiBitmap&) = delete;
  GdiBitmap& operator=(const GdiBitmap&) = delete;

  bool Init(HDC dc, int width, int height, bool flip) override;
  void Clear() override;
  HBITMAP DetachBitmap() override;
  HBITMAP GetHBitmap() override;
  BYTE* GetBits() override;
  int GetWidth() override;
  int GetHeight() override;
  void ClearAlpha(const RECT& rect, int alpha) override;
  void RestoreAlpha(const RECT& dirty, const RECT& padding, int alpha) override;

  // Whether row 0 of the pixel store is the top row.
  bool IsTopDown() const { return top_down_; }
  // The first byte of image row `y` (0 = top).
  BYTE* Row(int y);

 private:
  void Forget();
  // The rectangle clipped to the bitmap; false when nothing is left.
  bool ClipToBitmap(const RECT& rect, RECT& clipped) const;

  HBITMAP bitmap_ = nullptr;
  BYTE* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  bool top_down_ = true;
};

}  // namespace ui

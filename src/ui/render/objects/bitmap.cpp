/*
 * Holds a 32-bit DIB section and edits its pixel memory directly. Init sets the handle, the bits
 * and the sizes together and Forget clears them together, so an empty bitmap is recognised by its
 * null bits. ClearAlpha stamps a marker before drawing, and RestoreAlpha afterwards turns it into
 * final alpha values, so both calls need the same marker. Direct writes flush GDI first; otherwise
 * batched drawing could land after them.
 */
#include "ui/render/objects/bitmap.h"

#include <algorithm>
#include <cstring>

namespace ui {

GdiBitmap::~GdiBitmap() {
  if (bitmap_) DeleteObject(bitmap_);
}

bool GdiBitmap::Init(HDC dc, int width, int height, bool flip) {
  if (bitmap_) DeleteObject(bitmap_);
  // Forgetting before the checks leaves an empty bitmap when Init fails, not a handle that has
  // just been deleted.
  Forget();
  if (!dc || width <= 0 || height <= 0) return false;

  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height asks GDI for top-down rows; a positive one stores the bottom row first.
  info.bmiHeader.biHeight = flip ? -height : height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return false;

  BITMAP description = {};
  GetObjectW(bitmap, sizeof(description), &description);
  bitmap_ = bitmap;
  bits_ = static_cast<BYTE*>(description.bmBits ? description.bmBits : bits);
  width_ = width;
  height_ = height;
  top_down_ = flip;
  return true;
}

void GdiBitmap::Clear() {
  if (!bits_) return;
  GdiFlush();
  std::memset(bits_, 0, static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
}

HBITMAP GdiBitmap::DetachBitmap() {
  HBITMAP bitmap = bitmap_;
  Forget();
  return bitmap;
}

HBITMAP GdiBitmap::GetHBitmap() { return bitmap_; }
BYTE* GdiBitmap::GetBits() { return bits_; }
int GdiBitmap::GetWidth() { return width_; }
int GdiBitmap::GetHeight() { return height_; }

BYTE* GdiBitmap::Row(int y) {
  // In a bottom-up bitmap of height 10, image row 0 is stored row 9.
  const int stored = top_down_ ? y : height_ - 1 - y;
  return bits_ + static_cast<size_t>(stored) * static_cast<size_t>(width_) * 4;
}

void GdiBitmap::Forget() {
  bitmap_ = nullptr;
  bits_ = nullptr;
  width_ = 0;
  height_ = 0;
}

bool GdiBitmap::ClipToBitmap(const RECT& rect, RECT& clipped) const {
  clipped.left = std::max<LONG>(rect.left, 0);
  clipped.top = std::max<LONG>(rect.top, 0);
  clipped.right = std::min<LONG>(rect.right, width_);
  clipped.bottom = std::min<LONG>(rect.bottom, height_);
  return bits_ && clipped.left < clipped.right && clipped.top < clipped.bottom;
}

void GdiBitmap::ClearAlpha(const RECT& rect, int alpha) {
  RECT area;
  if (!ClipToBitmap(rect, area)) return;
  GdiFlush();
  const size_t bytes = static_cast<size_t>(area.right - area.left) * 4;
  for (int y = area.top; y < area.bottom; ++y) {
    std::memset(Row(y) + static_cast<size_t>(area.left) * 4, alpha & 0xFF, bytes);
  }
}

void GdiBitmap::RestoreAlpha(const RECT& dirty, const RECT& padding, int alpha) {
  RECT area;
  if (!ClipToBitmap(dirty, area)) return;
  GdiFlush();
  // Only the low byte counts, as in ClearAlpha: a marker of 1 is compared as 0x01000000.
  const DWORD marker = static_cast<DWORD>(static_cast<BYTE>(alpha)) << 24;
  for (int y = area.top; y < area.bottom; ++y) {
    // Outside the padding's rows only the columns between its corner squares are restored.
    const bool in_rows = y >= padding.top && y < height_ - padding.bottom;
    // With width 100 and a padding of 8 on both sides, rows above padding.top change only from x 8
    // to 91.
    const LONG left = in_rows ? area.left : std::max<LONG>(area.left, padding.left);
    const LONG right = in_rows ? area.right : std::min<LONG>(area.right, width_ - padding.right);
    auto* row = reinterpret_cast<DWORD*>(Row(y));
    // A marker of 0 cannot be told from an alpha of 0 left by drawing, so each pixel in the span
    // becomes opaque.
    if (alpha == 0) {
      for (LONG x = left; x < right; ++x) row[x] |= 0xFF000000u;
      continue;
    }
    for (LONG x = left; x < right; ++x) {
      // The colour is kept. A pixel drawn with exactly the marker's alpha counts as untouched and
      // becomes transparent.
      row[x] = (row[x] & 0x00FFFFFFu) | ((row[x] & 0xFF000000u) == marker ? 0 : 0xFF000000u);
    }
  }
}

}  // namespace ui

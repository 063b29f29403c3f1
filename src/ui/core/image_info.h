#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/render/gdiplus_headers.h"
#include "ui/render/image_frame.h"

namespace ui {

class FramePixels;
struct WicStill;

// One decoded image with all its frames, shared by every control that shows the same file.
class ImageInfo {
 public:
  ImageInfo(const ImageInfo&) = delete;
  ImageInfo& operator=(const ImageInfo&) = delete;
  ~ImageInfo();

  // The image of a decoded GDI+ bitmap: each frame's pixels premultiplied in a DIB section
  // with a GDI+ bitmap over the same memory, the frame delays, and whether any pixel is not
  // opaque. The decoded bitmap is let go. Null with a reason when GDI+ reports a failure, the
  // image has no pixels, or it is too large to hold (a damaged or hostile file).
  static std::unique_ptr<ImageInfo> FromBitmap(std::unique_ptr<Gdiplus::Bitmap> bitmap,
                                               const std::wstring& path, std::string* failure = nullptr);
  // The image of an encoded file held in a movable global memory block, which it takes over
  // (freed in every case). The header is read first: a format it does not know, a declared
  // size beyond kMaxImageSide, or a file cut short, is refused before anything is decoded
  // (image/image_header.h).
  // A still PNG, JPEG or BMP is decoded by WIC straight into its frame; anything else, or what
  // WIC cannot decode, by GDI+.
  static std::unique_ptr<ImageInfo> FromGlobalBlock(HGLOBAL block, const std::wstring& path,
                                                    std::string* failure = nullptr);
  // The same for encoded bytes (copied) and for a file on disk.
  static std::unique_ptr<ImageInfo> FromBytes(const void* bytes, size_t size, const std::wstring& path,
                                              std::string* failure = nullptr);
  static std::unique_ptr<ImageInfo> FromFile(const std::wstring& path, std::string* failure = nullptr);

  // An image file larger than this is not a skin image: it is what the pixels of the largest
  // one (kMaxImageSide on both sides, four bytes each) take unencoded.
  static constexpr uint64_t kMaxFileBytes = 64ull * 1024 * 1024;

  int width() const { return width_; }
  int height() const { return height_; }
  const std::wstring& path() const { return path_; }
  bool has_alpha() const { return alpha_; }
  int frame_count() const { return static_cast<int>(frames_.size()); }
  bool is_animated() const { return frames_.size() > 1; }
  // Delay of a frame in hundredths of a second; 0 when the image has none for it.
  int frame_delay(int frame) const;
  bool has_frame_delays() const { return !delays_.empty(); }
  // The frame as a GDI bitmap: a premultiplied top-down 32-bit DIB section; null out of range.
  HBITMAP frame_handle(int frame) const;
  // The drawable GDI+ bitmap of a frame (premultiplied ARGB over the DIB's pixels); null out of
  // range.
  Gdiplus::Bitmap* frame_bitmap(int frame) const;
  // Both, for the render context.
  ImageFrame frame(int frame) const;

  // Set by the image cache for the images it hands out.
  bool cached() const { return cached_; }
  void set_cached(bool cached) { cached_ = cached; }

 private:
  ImageInfo() = default;
  static std::unique_ptr<ImageInfo> FromStill(WicStill still, const std::wstring& path);

  int width_ = 0;
  int height_ = 0;
  std::wstring path_;
  bool alpha_ = false;
  bool cached_ = false;
  std::vector<UINT> delays_;
  std::vector<std::unique_ptr<FramePixels>> frames_;
};

}  // namespace ui

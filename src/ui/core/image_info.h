#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/render/gdiplus_headers.h"

namespace ui {

// One decoded image with all its frames, shared by every control that shows the same file.
class ImageInfo {
 public:
  ImageInfo(const ImageInfo&) = delete;
  ImageInfo& operator=(const ImageInfo&) = delete;
  ~ImageInfo();

  // The image of a decoded GDI+ bitmap: each frame as a drawable GDI+ bitmap (and as a GDI
  // bitmap when one is asked for), the frame delays, and whether any pixel is not opaque. Null with a reason when GDI+
  // reports a failure, the image has no pixels, or it is too large to hold (a damaged or
  // hostile file).
  static std::unique_ptr<ImageInfo> FromBitmap(std::unique_ptr<Gdiplus::Bitmap> bitmap,
                                               const std::wstring& path, std::string* failure = nullptr);
  // The image of an encoded file held in a movable global memory block, which it takes over
  // (freed in every case). The header is read first: a format it does not know, or a declared
  // size beyond kMaxImageSide, is refused before anything is decoded (image/image_header.h).
  static std::unique_ptr<ImageInfo> FromGlobalBlock(HGLOBAL block, const std::wstring& path,
                                                    std::string* failure = nullptr);
  // The same for encoded bytes (copied) and for a file on disk.
  static std::unique_ptr<ImageInfo> FromBytes(const void* bytes, size_t size, const std::wstring& path,
                                              std::string* failure = nullptr);
  static std::unique_ptr<ImageInfo> FromFile(const std::wstring& path, std::string* failure = nullptr);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::wstring& path() const { return path_; }
  bool has_alpha() const { return alpha_; }
  int frame_count() const { return static_cast<int>(frames_.size()); }
  bool is_animated() const { return frames_.size() > 1; }
  // Delay of a frame in hundredths of a second; 0 when the image has none for it.
  int frame_delay(int frame) const;
  bool has_frame_delays() const { return !delays_.empty(); }
  // The frame as a GDI bitmap, made on first use (controls draw the GDI+ bitmap, so most images
  // never need this second copy of their pixels); null out of range or when it cannot be made.
  HBITMAP frame_handle(int frame) const;
  // The drawable bitmap of a frame; null out of range.
  Gdiplus::Bitmap* frame_bitmap(int frame) const;

  // Set by the image cache for the images it hands out.
  bool cached() const { return cached_; }
  void set_cached(bool cached) { cached_ = cached; }

 private:
  ImageInfo() = default;

  int width_ = 0;
  int height_ = 0;
  std::wstring path_;
  bool alpha_ = false;
  bool cached_ = false;
  std::vector<UINT> delays_;
  mutable std::vector<HBITMAP> handles_;  // one per frame, null until asked for
  std::vector<std::unique_ptr<Gdiplus::Bitmap>> frames_;
};

}  // namespace ui

#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "ui/render/gdiplus_headers.h"

namespace ui {

// The pixels of one image frame, premultiplied, in a top-down 32-bit DIB section, with a GDI+
// bitmap over the same memory: GDI copies and blends them as they are (a copy of an opaque
// image costs a fraction of a GDI+ draw), GDI+ draws them without converting, and there is one
// copy of the pixels only.
class FramePixels {
 public:
  // The active frame of a decoded bitmap; null when GDI cannot hold it or GDI+ cannot read it.
  static std::unique_ptr<FramePixels> Copy(Gdiplus::Bitmap& source, UINT width, UINT height);
  // A frame whose premultiplied pixels `fill` writes into the DIB's top-down rows (4 x width
  // bytes each); null when the DIB cannot be made, `fill` fails or GDI+ cannot read it.
  static std::unique_ptr<FramePixels> Make(UINT width, UINT height, const std::function<bool(BYTE* bits)>& fill);
  ~FramePixels();
  FramePixels(const FramePixels&) = delete;
  FramePixels& operator=(const FramePixels&) = delete;

  HBITMAP dib() const { return dib_; }
  Gdiplus::Bitmap* bitmap() const { return bitmap_.get(); }
  // Whether every pixel is fully opaque.
  bool opaque() const { return opaque_; }

 private:
  FramePixels() = default;

  HBITMAP dib_ = nullptr;
  bool opaque_ = false;
  std::unique_ptr<Gdiplus::Bitmap> bitmap_;
};

}  // namespace ui

#pragma once

#include <windows.h>

#include "ui/render/render_forward.h"

namespace ui {

// One frame of a decoded image as the render context draws it: the GDI+ image, and the same
// pixels as a premultiplied top-down 32-bit DIB section that GDI copies without GDI+ (null when
// there is none).
struct ImageFrame {
  Gdiplus::Image* image = nullptr;
  HBITMAP dib = nullptr;
  // Every pixel is fully opaque: a copy replaces what lies below as a blend would.
  bool opaque = false;
};

}  // namespace ui

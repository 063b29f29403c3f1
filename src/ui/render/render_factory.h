#pragma once

#include <windows.h>

#include "ui/render/render_forward.h"

namespace ui {

// Makes every drawing object; each result belongs to the caller, who deletes it through its
// interface. One instance per process, owned by the global resources.
class IRenderFactory {
 public:
  virtual IPen* CreatePen(DWORD argb, int width = 1) = 0;
  virtual IBrush* CreateBitmapBrush(HBITMAP bitmap) = 0;
  virtual IBrush* CreateSolidBrush(DWORD argb) = 0;
  virtual IMatrix* CreateMatrix() = 0;
  virtual IPath* CreatePath() = 0;
  virtual IBitmap* CreateBitmap() = 0;
  virtual IRenderContext* CreateRenderContext() = 0;
  virtual ITextEffect* CreateTextEffect() = 0;

 protected:
  // Deleted only through its concrete type.
  ~IRenderFactory() = default;
};

}  // namespace ui

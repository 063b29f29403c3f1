#pragma once

#include "ui/render/render_factory.h"

namespace ui {

// The GDI+ render factory; no state. The global resources own the one instance.
class RenderFactory_GdiPlus : public IRenderFactory {
 public:
  IPen* CreatePen(DWORD argb, int width = 1) override;
  IBrush* CreateBitmapBrush(HBITMAP bitmap) override;
  IBrush* CreateSolidBrush(DWORD argb) override;
  IMatrix* CreateMatrix() override;
  IPath* CreatePath() override;
  IBitmap* CreateBitmap() override;
  IRenderContext* CreateRenderContext() override;
  ITextEffect* CreateTextEffect() override;
};

}  // namespace ui

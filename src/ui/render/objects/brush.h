#pragma once

#include <windows.h>

#include <memory>

#include "runtime/weak_callback.h"
#include "ui/render/gdiplus_headers.h"
#include "ui/render/render_forward.h"

namespace ui {

// A fill: a solid colour or a tiled texture.
class IBrush : public virtual nbase::SupportWeakCallback {
 public:
  virtual ~IBrush() = default;

  virtual IBrush* Clone() const = 0;
  // The solid colour; 0 for a texture brush.
  virtual DWORD GetColor() const = 0;
  // No operation sets a bitmap: always null.
  virtual IBitmap* GetBitmap() const = 0;
};

class Brush_Gdiplus : public IBrush {
 public:
  static Brush_Gdiplus* CreateSolid(DWORD argb);
  // A tiled texture from a copy of the bitmap's pixels (read without a palette); null when
  // GDI+ cannot read the bitmap.
  static Brush_Gdiplus* CreateTexture(HBITMAP bitmap);

  IBrush* Clone() const override;
  DWORD GetColor() const override;
  IBitmap* GetBitmap() const override;

  Gdiplus::SolidBrush* GetSolidBrush() const { return solid_.get(); }
  Gdiplus::TextureBrush* GetTextureBrush() const { return texture_.get(); }
  // The one of the two that exists, solid first.
  Gdiplus::Brush* GetBrush() const;

 private:
  Brush_Gdiplus(DWORD argb, std::unique_ptr<Gdiplus::SolidBrush> solid,
                std::unique_ptr<Gdiplus::TextureBrush> texture);

  DWORD color_;
  IBitmap* bitmap_ = nullptr;
  std::unique_ptr<Gdiplus::SolidBrush> solid_;
  std::unique_ptr<Gdiplus::TextureBrush> texture_;
};

}  // namespace ui

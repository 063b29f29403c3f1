/*
 * Wraps a GDI+ solid brush or texture brush behind one fill type. Each factory fills one of the
 * two pointers, Clone copies whichever is set, and GetBrush hands it out for drawing. The object
 * owns its GDI+ brush, so pointers from the getters last no longer than it does, while callers own
 * what the factories and Clone return.
 */
#include "ui/render/objects/brush.h"

namespace ui {

Brush_Gdiplus::Brush_Gdiplus(DWORD argb, std::unique_ptr<Gdiplus::SolidBrush> solid,
                             std::unique_ptr<Gdiplus::TextureBrush> texture)
    : color_(argb), solid_(std::move(solid)), texture_(std::move(texture)) {}

Brush_Gdiplus* Brush_Gdiplus::CreateSolid(DWORD argb) {
  return new Brush_Gdiplus(argb, std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(argb)), nullptr);
}

Brush_Gdiplus* Brush_Gdiplus::CreateTexture(HBITMAP bitmap) {
  if (!bitmap) return nullptr;
  // The texture keeps its own copy of the pixels, so the converted bitmap can go at once.
  std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromHBITMAP(bitmap, nullptr));
  // GDI+ constructors report failure through the status, so a non-null object alone does not prove
  // that the bitmap was read.
  if (!image || image->GetLastStatus() != Gdiplus::Ok) return nullptr;
  auto texture = std::make_unique<Gdiplus::TextureBrush>(image.get(), Gdiplus::WrapModeTile);
  if (texture->GetLastStatus() != Gdiplus::Ok) return nullptr;
  return new Brush_Gdiplus(0, nullptr, std::move(texture));
}

IBrush* Brush_Gdiplus::Clone() const {
  // GDI+ declares Clone as returning the base Brush, hence the casts back to the concrete type.
  std::unique_ptr<Gdiplus::SolidBrush> solid(
      solid_ ? static_cast<Gdiplus::SolidBrush*>(solid_->Clone()) : nullptr);
  std::unique_ptr<Gdiplus::TextureBrush> texture(
      texture_ ? static_cast<Gdiplus::TextureBrush*>(texture_->Clone()) : nullptr);
  return new Brush_Gdiplus(color_, std::move(solid), std::move(texture));
}

DWORD Brush_Gdiplus::GetColor() const { return color_; }
IBitmap* Brush_Gdiplus::GetBitmap() const { return bitmap_; }

Gdiplus::Brush* Brush_Gdiplus::GetBrush() const {
  if (solid_) return solid_.get();
  return texture_.get();
}

}  // namespace ui

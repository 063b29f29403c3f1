/*
 * Forwards each pen setting to a GDI+ pen that the object owns, converting between the interface's
 * plain integers and GDI+'s types. Only the colour is also kept on this side, so reading it back
 * needs no GDI+ call.
 */
#include "ui/render/objects/pen.h"

namespace ui {

Pen_GdiPlus::Pen_GdiPlus(DWORD argb, int width)
    : color_(argb),
      pen_(std::make_unique<Gdiplus::Pen>(Gdiplus::Color(argb), static_cast<Gdiplus::REAL>(width))) {}

Pen_GdiPlus::Pen_GdiPlus(DWORD argb, std::unique_ptr<Gdiplus::Pen> pen)
    : color_(argb), pen_(std::move(pen)) {}

// GDI+'s own Clone carries width, caps, join and dash style over, and the colour is passed along
// beside it. The caller owns the returned pen.
IPen* Pen_GdiPlus::Clone() const {
  return new Pen_GdiPlus(color_, std::unique_ptr<Gdiplus::Pen>(pen_->Clone()));
}

void Pen_GdiPlus::SetWidth(int width) { pen_->SetWidth(static_cast<Gdiplus::REAL>(width)); }
int Pen_GdiPlus::GetWidth() const { return static_cast<int>(pen_->GetWidth()); }

// Both copies must change together: GetColor reads color_, while drawing uses pen_.
void Pen_GdiPlus::SetColor(DWORD argb) {
  color_ = argb;
  pen_->SetColor(Gdiplus::Color(argb));
}
DWORD Pen_GdiPlus::GetColor() const { return color_; }

// The cap, join and dash setters cast without a range check, so callers must pass valid GDI+
// values.
void Pen_GdiPlus::SetStartCap(int cap) { pen_->SetStartCap(static_cast<Gdiplus::LineCap>(cap)); }
void Pen_GdiPlus::SetEndCap(int cap) { pen_->SetEndCap(static_cast<Gdiplus::LineCap>(cap)); }
void Pen_GdiPlus::SetDashCap(int cap) { pen_->SetDashCap(static_cast<Gdiplus::DashCap>(cap)); }
int Pen_GdiPlus::GetStartCap() const { return pen_->GetStartCap(); }
int Pen_GdiPlus::GetEndCap() const { return pen_->GetEndCap(); }
int Pen_GdiPlus::GetDashCap() const { return pen_->GetDashCap(); }

void Pen_GdiPlus::SetLineJoin(int join) { pen_->SetLineJoin(static_cast<Gdiplus::LineJoin>(join)); }
int Pen_GdiPlus::GetLineJoin() const { return pen_->GetLineJoin(); }

void Pen_GdiPlus::SetDashStyle(int style) { pen_->SetDashStyle(static_cast<Gdiplus::DashStyle>(style)); }
int Pen_GdiPlus::GetDashStyle() const { return pen_->GetDashStyle(); }

}  // namespace ui

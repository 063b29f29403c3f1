#include "ui/render/text/text_effect.h"

#include <algorithm>
#include <memory>

#include "ui/render/text/script_classes.h"
#include "ui/render/text/shaped_outline.h"

namespace ui {

namespace {

// One stroke per pixel of outline width; a skin asking for more than this is damaged.
constexpr int kMaxOutlineWidth = 100;

Gdiplus::SizeF MeasureUnit(Gdiplus::Graphics& graphics, const std::wstring& unit,
                           const Gdiplus::Font& font, const Gdiplus::StringFormat& format) {
  Gdiplus::RectF box;
  graphics.MeasureString(unit.c_str(), static_cast<INT>(unit.size()), &font, Gdiplus::RectF(0, 0, 0, 0),
                         &format, &box);
  return Gdiplus::SizeF(box.Width, box.Height);
}

// The outline colours of a horizontal gradient: one pixel per stroke, sampled from an n x 1
// bitmap filled by a linear-gradient brush, alpha forced opaque.
std::vector<DWORD> GradientStrokeColors(DWORD color1, DWORD color2, int width) {
  std::vector<DWORD> colors;
  Gdiplus::Bitmap strip(width, 1, PixelFormat32bppARGB);
  {
    Gdiplus::Graphics graphics(&strip);
    Gdiplus::LinearGradientBrush brush(Gdiplus::Rect(0, 0, width, 1), Gdiplus::Color(color1),
                                       Gdiplus::Color(color2), Gdiplus::LinearGradientModeHorizontal);
    brush.SetWrapMode(Gdiplus::WrapModeTile);
    graphics.FillRectangle(&brush, 0, 0, width, 1);
  }
  for (int x = 0; x < width; ++x) {
    Gdiplus::Color pixel;
    strip.GetPixel(x, 0, &pixel);
    colors.push_back(0xFF000000 | (pixel.GetValue() & 0x00FFFFFF));
  }
  return colors;
}

// The format units are measured and added with: near alignment, so GDI+ does not align a unit
// at its own point a second time.
std::unique_ptr<Gdiplus::StringFormat> UnitFormat(const Gdiplus::StringFormat& format) {
  std::unique_ptr<Gdiplus::StringFormat> unit_format(format.Clone());
  unit_format->SetAlignment(Gdiplus::StringAlignmentNear);
  unit_format->SetLineAlignment(Gdiplus::StringAlignmentNear);
  return unit_format;
}

// The font's em size in the graphics' world units (pixels here), whatever unit GDI+ keeps the
// font in (a font made from a GDI description reports points under Wine, pixels on Windows).
Gdiplus::REAL EmSizeInPixels(const Gdiplus::Font& font, Gdiplus::Graphics& graphics) {
  const Gdiplus::REAL size = font.GetSize();
  const Gdiplus::REAL dpi = graphics.GetDpiY();
  switch (font.GetUnit()) {
    case Gdiplus::UnitPoint: return size * dpi / 72.0f;
    case Gdiplus::UnitInch: return size * dpi;
    case Gdiplus::UnitDocument: return size * dpi / 300.0f;
    case Gdiplus::UnitMillimeter: return size * dpi / 25.4f;
    default: return size;
  }
}

}  // namespace

void TextEffect_GdiPlus::SetTextGradient(DWORD color1, DWORD color2, float width_factor,
                                         float height_factor) {
  gradient_color1_ = color1;
  gradient_color2_ = color2;
  gradient_width_factor_ = width_factor;
  gradient_height_factor_ = height_factor;
  gradient_enabled_ = true;
}

void TextEffect_GdiPlus::SetOutlineGradient(DWORD color1, DWORD color2, int width, bool gradient) {
  outline_colors_.clear();
  width = std::min(width, kMaxOutlineWidth);
  if (width > 0) {
    if (gradient) {
      outline_colors_ = GradientStrokeColors(color1, color2, width);
    } else {
      outline_colors_.assign(static_cast<size_t>(width / 2), color1);
      outline_colors_.insert(outline_colors_.end(), static_cast<size_t>(width - width / 2), color2);
    }
  }
  outline_enabled_ = true;
}

void TextEffect_GdiPlus::SetMode(int spacing) { spacing_ = spacing; }
int TextEffect_GdiPlus::GetMode() const { return spacing_; }

void TextEffect_GdiPlus::DrawText(const RECT& rect, const std::wstring& text, DWORD argb,
                                  Gdiplus::Graphics* graphics, const Gdiplus::Font* font,
                                  const Gdiplus::StringFormat* format) {
  if (!graphics || !font || !format || text.empty()) return;
  Gdiplus::FontFamily family;
  if (font->GetFamily(&family) != Gdiplus::Ok) return;
  Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
  if (spacing_ > 0) {
    const auto unit_format = UnitFormat(*format);
    for (const PlacedUnit& unit : PlaceUnits(rect, text, *graphics, *font, *format)) {
      // A unit of joined Arabic letters, or a Thai letter with its marks, is shaped as a whole.
      const RECT at = {unit.x, unit.y, unit.x, unit.y};
      if (NeedsShaping(unit.text) && AddShapedOutline(path, at, unit.text, *font, *graphics, *unit_format)) continue;
      path.AddString(unit.text.c_str(), static_cast<INT>(unit.text.size()), &family, Gdiplus::FontStyleBold,
                     EmSizeInPixels(*font, *graphics),
                     Gdiplus::RectF(static_cast<Gdiplus::REAL>(unit.x), static_cast<Gdiplus::REAL>(unit.y), 0, 0),
                     unit_format.get());
    }
  } else if (!NeedsShaping(text) || !AddShapedOutline(path, rect, text, *font, *graphics, *format)) {
    // Text that needs shaping is joined and ordered as the render context draws it; GDI+ lays
    // out the rest itself.
    const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
                                static_cast<Gdiplus::REAL>(rect.right - rect.left),
                                static_cast<Gdiplus::REAL>(rect.bottom - rect.top));
    path.AddString(text.c_str(), static_cast<INT>(text.size()), &family, Gdiplus::FontStyleBold,
                   EmSizeInPixels(*font, *graphics), layout, format);
  }
  if (outline_enabled_) StrokeOutline(*graphics, path);
  Fill(*graphics, path, rect, argb);
}

int TextEffect_GdiPlus::SpaceAdvance(Gdiplus::Graphics& graphics, const Gdiplus::Font& font,
                                     const Gdiplus::StringFormat& format) {
  if (space_advance_ == -1) {
    const float spaced = MeasureUnit(graphics, L"a a", font, format).Width;
    const float tight = MeasureUnit(graphics, L"aa", font, format).Width;
    space_advance_ = static_cast<int>(std::max(spaced - tight, 1.0f));
  }
  return space_advance_;
}

const std::vector<TextUnits>& TextEffect_GdiPlus::UnitLines(const std::wstring& text) {
  if (text != cached_text_ || cached_lines_.empty()) {
    cached_lines_ = SplitIntoUnitLines(text);
    cached_text_ = text;
  }
  return cached_lines_;
}

// Units are placed one by one, each line below the previous by the tallest unit so far: left to
// right from the left edge, or, for far alignment, right to left from the right edge with each
// unit's right side at the pen, so the text stays inside the rectangle. After each unit the pen
// moves by its truncated width plus the spacing; a lone space moves it by the space advance.
std::vector<PlacedUnit> TextEffect_GdiPlus::PlaceUnits(const RECT& rect, const std::wstring& text,
                                                       Gdiplus::Graphics& graphics, const Gdiplus::Font& font,
                                                       const Gdiplus::StringFormat& format) {
  const bool from_right = format.GetAlignment() == Gdiplus::StringAlignmentFar;
  const auto unit_format = UnitFormat(format);
  const int space = SpaceAdvance(graphics, font, *unit_format);
  std::vector<PlacedUnit> placed;
  int y = rect.top;
  int line_height = 0;
  bool first_line = true;
  for (const TextUnits& line : UnitLines(text)) {
    if (!first_line) y += line_height;
    first_line = false;
    int x = from_right ? rect.right : rect.left;
    const int count = static_cast<int>(line.size());
    for (int k = 0; k < count; ++k) {
      const std::wstring& unit = line[from_right ? count - 1 - k : k];
      int width = space;
      if (unit != L" ") {
        const Gdiplus::SizeF size = MeasureUnit(graphics, unit, font, *unit_format);
        line_height = std::max(line_height, static_cast<int>(size.Height));
        width = static_cast<int>(size.Width);
        placed.push_back({unit, from_right ? x - width : x, y});
      }
      const int advance = spacing_ + width;
      x += from_right ? -advance : advance;
    }
  }
  return placed;
}

void TextEffect_GdiPlus::StrokeOutline(Gdiplus::Graphics& graphics, const Gdiplus::GraphicsPath& path) const {
  // Widest stroke first, so the narrowest (the first colour) ends on top.
  for (size_t k = outline_colors_.size(); k >= 1; --k) {
    Gdiplus::Pen pen(Gdiplus::Color(outline_colors_[k - 1]), static_cast<Gdiplus::REAL>(k));
    pen.SetLineJoin(Gdiplus::LineJoinRound);
    graphics.DrawPath(&pen, &path);
  }
}

void TextEffect_GdiPlus::Fill(Gdiplus::Graphics& graphics, const Gdiplus::GraphicsPath& path,
                              const RECT& rect, DWORD argb) const {
  const Gdiplus::RectF area(static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
                            (rect.right - rect.left) * gradient_width_factor_,
                            (rect.bottom - rect.top) * gradient_height_factor_);
  // GDI+ makes no gradient over an empty rectangle; the text colour then fills.
  if (!gradient_enabled_ || !(area.Width > 0) || !(area.Height > 0)) {
    Gdiplus::SolidBrush brush{Gdiplus::Color(argb)};
    graphics.FillPath(&brush, &path);
    return;
  }
  Gdiplus::LinearGradientBrush brush(area, Gdiplus::Color(gradient_color1_), Gdiplus::Color(gradient_color2_),
                                     Gdiplus::LinearGradientModeForwardDiagonal);
  brush.SetWrapMode(Gdiplus::WrapModeTile);
  graphics.FillPath(&brush, &path);
}

}  // namespace ui

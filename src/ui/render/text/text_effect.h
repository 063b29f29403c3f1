#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "runtime/weak_callback.h"
#include "ui/render/gdiplus_headers.h"
#include "ui/render/text/text_units.h"

namespace ui {

// Draws text as a GDI+ path: a gradient fill, a soft outline of several strokes, and extra
// spacing between characters (the text is then laid out unit by unit).
class ITextEffect : public virtual nbase::SupportWeakCallback {
 public:
  virtual ~ITextEffect() = default;

  // Enables the gradient fill over a rectangle of the given fractions of the text rectangle.
  virtual void SetTextGradient(DWORD color1, DWORD color2, float width_factor, float height_factor) = 0;
  // Enables the outline: `width` strokes, their colours blended (gradient) or split in halves.
  virtual void SetOutlineGradient(DWORD color1, DWORD color2, int width, bool gradient) = 0;
  // Extra pixels after each unit; 0 or less draws the text as one string.
  virtual void SetMode(int spacing) = 0;
  virtual int GetMode() const = 0;
  virtual void DrawText(const RECT& rect, const std::wstring& text, DWORD argb,
                        Gdiplus::Graphics* graphics, const Gdiplus::Font* font,
                        const Gdiplus::StringFormat* format) = 0;
};

// Where a unit of spaced text is added to the path: its left edge and top.
struct PlacedUnit {
  std::wstring text;
  int x;
  int y;
};

class TextEffect_GdiPlus : public ITextEffect {
 public:
  TextEffect_GdiPlus() = default;

  void SetTextGradient(DWORD color1, DWORD color2, float width_factor, float height_factor) override;
  void SetOutlineGradient(DWORD color1, DWORD color2, int width, bool gradient) override;
  void SetMode(int spacing) override;
  int GetMode() const override;
  void DrawText(const RECT& rect, const std::wstring& text, DWORD argb, Gdiplus::Graphics* graphics,
                const Gdiplus::Font* font, const Gdiplus::StringFormat* format) override;

  // The placement of spaced text (spacing above 0) in the rectangle; see the .cpp.
  std::vector<PlacedUnit> PlaceUnits(const RECT& rect, const std::wstring& text, Gdiplus::Graphics& graphics,
                                     const Gdiplus::Font& font, const Gdiplus::StringFormat& format);

  // For tests: the outline colours (one per stroke, the innermost first) and the units of the
  // last spaced draw.
  const std::vector<DWORD>& outline_colors() const { return outline_colors_; }
  const std::vector<TextUnits>& cached_lines() const { return cached_lines_; }

 private:
  int SpaceAdvance(Gdiplus::Graphics& graphics, const Gdiplus::Font& font,
                   const Gdiplus::StringFormat& format);
  const std::vector<TextUnits>& UnitLines(const std::wstring& text);
  void StrokeOutline(Gdiplus::Graphics& graphics, const Gdiplus::GraphicsPath& path) const;
  void Fill(Gdiplus::Graphics& graphics, const Gdiplus::GraphicsPath& path, const RECT& rect,
            DWORD argb) const;

  bool outline_enabled_ = false;
  std::vector<DWORD> outline_colors_;
  bool gradient_enabled_ = false;
  DWORD gradient_color1_ = 0;
  DWORD gradient_color2_ = 0;
  float gradient_width_factor_ = 0.3f;
  float gradient_height_factor_ = 0.3f;
  int space_advance_ = -1;
  int spacing_ = 0;
  std::wstring cached_text_;
  std::vector<TextUnits> cached_lines_;
};

}  // namespace ui

/*
 * Turns shaped text into vector outlines by having GDI record glyphs in a device context's path
 * and copying that into a GDI+ path. AddShapedOutline makes the enlarged font, lays the text out
 * with it and draws the glyphs between BeginPath and EndPath. Layout, alignment and recording all
 * work in enlarged units; only TakeRecordedPath divides back to pixels.
 */
#include "ui/render/text/shaped_outline.h"

#include <vector>

#include "ui/render/text/complex_layout.h"
#include "ui/render/text/shaping_font.h"

namespace ui {

namespace {

// GDI gives outlines in whole logical units: they are taken from a font this many times larger
// and scaled down, so they keep a sixteenth of a pixel.
constexpr int kScale = 16;

// A GDI font of the GDI+ font's face, bold, kScale times its pixel size, and the name of that
// font for its script cache; null on failure.
HFONT MakeLargeBoldFont(const Gdiplus::Font& font, Gdiplus::Graphics& graphics, std::wstring& identity) {
  LOGFONTW description = {};
  if (font.GetLogFontW(&graphics, &description) != Gdiplus::Ok) return nullptr;
  // The height may carry either sign, so only its size is used; the negative height set below asks
  // GDI for character height rather than cell height. A height of -20 becomes -320.
  const int pixel_size = description.lfHeight < 0 ? -description.lfHeight : description.lfHeight;
  if (pixel_size <= 0) return nullptr;
  description.lfHeight = -pixel_size * kScale;
  description.lfWidth = 0;
  description.lfWeight = FW_BOLD;
  description.lfQuality = ANTIALIASED_QUALITY;
  identity = std::wstring(L"outline/") + description.lfFaceName + L'/' + std::to_wstring(pixel_size) +
             (description.lfItalic ? L"i" : L"");
  return CreateFontIndirectW(&description);
}

// `room` is the space left over, negative when the text is larger than the rectangle; centred text
// then sticks out equally on both sides.
float AlignedStart(float start, float room, Gdiplus::StringAlignment alignment) {
  if (alignment == Gdiplus::StringAlignmentCenter) return start + room / 2;
  if (alignment == Gdiplus::StringAlignmentFar) return start + room;
  return start;
}

// The glyph outlines GDI recorded in the device context's path, scaled down into `path`.
bool TakeRecordedPath(HDC dc, Gdiplus::GraphicsPath& path) {
  // With size 0, GetPath only returns the number of points. Zero points is a success that adds
  // nothing; -1 is an error.
  const int count = GetPath(dc, nullptr, nullptr, 0);
  if (count <= 0) return count == 0;
  std::vector<POINT> points(static_cast<size_t>(count));
  std::vector<BYTE> kinds(static_cast<size_t>(count));
  if (GetPath(dc, points.data(), kinds.data(), count) != count) return false;
  std::vector<Gdiplus::PointF> scaled;
  std::vector<BYTE> types;
  for (int i = 0; i < count; ++i) {
    scaled.emplace_back(static_cast<float>(points[i].x) / kScale, static_cast<float>(points[i].y) / kScale);
    // The close flag is combined with the point kind, so it is masked off before the comparison
    // and added again in GDI+'s own form.
    const BYTE kind = kinds[static_cast<size_t>(i)] & ~PT_CLOSEFIGURE;
    BYTE type = kind == PT_MOVETO ? Gdiplus::PathPointTypeStart
                                  : (kind == PT_BEZIERTO ? Gdiplus::PathPointTypeBezier : Gdiplus::PathPointTypeLine);
    if (kinds[static_cast<size_t>(i)] & PT_CLOSEFIGURE) type |= Gdiplus::PathPointTypeCloseSubpath;
    types.push_back(type);
  }
  Gdiplus::GraphicsPath glyphs(scaled.data(), types.data(), count, Gdiplus::FillModeAlternate);
  return path.AddPath(&glyphs, FALSE) == Gdiplus::Ok;
}

}  // namespace

bool AddShapedOutline(Gdiplus::GraphicsPath& path, const RECT& rect, const std::wstring& text,
                      const Gdiplus::Font& font, Gdiplus::Graphics& graphics, const Gdiplus::StringFormat& format) {
  std::wstring identity;
  HFONT large = MakeLargeBoldFont(font, graphics, identity);
  if (!large) return false;
  bool added = false;
  {
    // The inner scope ends the shaping context before DeleteObject, as a font still selected into
    // a device context must not be deleted.
    ShapingFont shaping(large, identity);
    if (shaping.valid()) {
      const ComplexTextLayout layout(text, shaping, 0);
      HDC dc = shaping.dc();
      const UINT old_align = SetTextAlign(dc, TA_BASELINE | TA_LEFT);
      // With an opaque background the path would also take in the boxes behind the characters.
      const int old_mode = SetBkMode(dc, TRANSPARENT);
      const float width = static_cast<float>(rect.right - rect.left) * kScale;
      const float height = static_cast<float>(rect.bottom - rect.top) * kScale;
      float top = AlignedStart(static_cast<float>(rect.top) * kScale, height - static_cast<float>(layout.height()),
                               format.GetLineAlignment());
      BeginPath(dc);
      for (const GlyphLine& line : layout.lines()) {
        const float left = AlignedStart(static_cast<float>(rect.left) * kScale, width - static_cast<float>(line.width),
                                        format.GetAlignment());
        const float baseline = top + static_cast<float>(layout.ascent());
        // Each glyph goes out alone at the position the layout gave it, so GDI's own spacing plays
        // no part. Dropping the fraction costs less than a sixteenth of a pixel.
        for (size_t g = 0; g < line.glyphs.size(); ++g) {
          const WORD glyph = line.glyphs[g];
          ExtTextOutW(dc, static_cast<int>(left + line.positions[g].X), static_cast<int>(baseline + line.positions[g].Y),
                      ETO_GLYPH_INDEX, nullptr, reinterpret_cast<LPCWSTR>(&glyph), 1, nullptr);
        }
        top += static_cast<float>(layout.line_height());
      }
      added = EndPath(dc) && TakeRecordedPath(dc, path);
      SetBkMode(dc, old_mode);
      SetTextAlign(dc, old_align);
    }
  }
  DeleteObject(large);
  return added;
}

}  // namespace ui

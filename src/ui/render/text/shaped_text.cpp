#include "ui/render/text/shaped_text.h"

#include <algorithm>

#include "ui/core/global_resources.h"
#include "ui/render/text/ellipsis.h"
#include "ui/render/text/font_chain.h"
#include "ui/render/text/shaping_font.h"

namespace ui {

namespace {

constexpr size_t kRememberedLayouts = 512;

std::wstring Key(const std::wstring& font_key, wchar_t kind, int width, int height, const std::wstring& text) {
  return font_key + L'\n' + kind + std::to_wstring(width) + L'x' + std::to_wstring(height) + L'\n' + text;
}

// The vertical start of the text block in the rectangle.
float BlockTop(const RECT& rect, UINT style, int height) {
  const float room = static_cast<float>(rect.bottom - rect.top - height);
  if (style & DT_VCENTER) return static_cast<float>(rect.top) + room / 2;
  if (style & DT_BOTTOM) return static_cast<float>(rect.top) + room;
  return static_cast<float>(rect.top);
}

float LineLeft(const RECT& rect, UINT style, int width) {
  const float room = static_cast<float>(rect.right - rect.left - width);
  if (style & DT_CENTER) return static_cast<float>(rect.left) + room / 2;
  if (style & DT_RIGHT) return static_cast<float>(rect.left) + room;
  return static_cast<float>(rect.left);
}

// Where the graphics can draw, grown by a margin: a glyph reaches a little past its line and past
// its pen position, and those still show.
Gdiplus::RectF DrawableArea(Gdiplus::Graphics& graphics, const RECT& rect, int line_height) {
  Gdiplus::RectF area;
  if (graphics.GetVisibleClipBounds(&area) != Gdiplus::Ok) {
    area = Gdiplus::RectF(static_cast<float>(rect.left), static_cast<float>(rect.top),
                          static_cast<float>(rect.right - rect.left), static_cast<float>(rect.bottom - rect.top));
  }
  const float margin = static_cast<float>(line_height) * 2;
  area.Inflate(margin, margin);
  return area;
}

}  // namespace

std::wstring ShapedText::Cut(const std::wstring& text, const FontRecord& font, const std::wstring& font_key,
                             UINT style, int width, int height) {
  const bool single_line = (style & DT_SINGLELINE) != 0;
  std::wstring key = Key(font_key, single_line ? L'E' : L'e', width, height, text);
  auto found = cuts_.find(key);
  if (found != cuts_.end()) return found->second;
  std::wstring cut = WithoutIsolateMarks(text);
  ShapingFont shaping(font.font, font_key);
  if (shaping.valid()) {
    FontChain chain(font);
    const int wrap = single_line ? 0 : std::max(width, 1);
    cut = CutWithEllipsis(text, [&](const std::wstring& candidate) {
      const ComplexTextLayout laid(candidate, shaping, wrap, &chain);
      return single_line ? laid.width() <= width : laid.height() <= height;
    });
  }
  // Bounded like the layouts.
  if (cuts_.size() >= kRememberedLayouts) cuts_.clear();
  return cuts_.emplace(std::move(key), std::move(cut)).first->second;
}

std::shared_ptr<const ComplexTextLayout> ShapedText::Lay(const std::wstring& text, const FontRecord& font,
                                                         const std::wstring& font_key, int wrap_width) {
  std::wstring key = Key(font_key, L'm', wrap_width, 0, text);
  auto found = layouts_.find(key);
  if (found != layouts_.end()) return found->second;
  ShapingFont shaping(font.font, font_key);
  if (!shaping.valid()) return nullptr;
  FontChain chain(font);
  return Remember(std::move(key), std::make_shared<const ComplexTextLayout>(text, shaping, wrap_width, &chain));
}

ShapedText::Layout ShapedText::Remember(std::wstring key, Layout layout) {
  // Bounded: dropped whole when full, as texts that change every frame would otherwise pile up.
  if (layouts_.size() >= kRememberedLayouts) layouts_.clear();
  layouts_.emplace(std::move(key), layout);
  return layout;
}

void DrawShapedLayout(Gdiplus::Graphics& graphics, const ComplexTextLayout& layout, const RECT& rect, UINT style,
                      bool line_limit, const FontRecord& font, const Gdiplus::Brush& brush) {
  // The glyphs of each font of the chain, drawn font by font. Only those where the graphics can
  // draw are handed over: however long the text, GDI+ works over the area it can show (given
  // glyphs across millions of pixels, Wine's GDI+ overflows the size of its glyph mask).
  std::vector<std::vector<UINT16>> glyphs(layout.fallback_faces().size() + 1);
  std::vector<std::vector<Gdiplus::PointF>> positions(glyphs.size());
  const float line_height = static_cast<float>(layout.line_height());
  const Gdiplus::RectF drawable = DrawableArea(graphics, rect, layout.line_height());
  const float top = BlockTop(rect, style, layout.height());
  for (size_t i = 0; i < layout.lines().size(); ++i) {
    const float line_top = top + line_height * static_cast<float>(i);
    if (line_limit && line_top + line_height > static_cast<float>(rect.bottom)) break;
    if (line_top > drawable.GetBottom()) break;
    if (line_top + line_height < drawable.Y) continue;
    const GlyphLine& line = layout.lines()[i];
    const float left = LineLeft(rect, style, line.width);
    const float baseline = line_top + static_cast<float>(layout.ascent());
    for (size_t g = 0; g < line.glyphs.size(); ++g) {
      const Gdiplus::PointF at(left + line.positions[g].X, baseline + line.positions[g].Y);
      if (at.X < drawable.X || at.X > drawable.GetRight()) continue;
      const size_t index = line.fonts[g] < glyphs.size() ? line.fonts[g] : 0;
      glyphs[index].push_back(line.glyphs[g]);
      positions[index].push_back(at);
    }
    if (font.underline && line.width > 0) {
      graphics.FillRectangle(&brush, left, baseline + static_cast<float>(layout.underline_offset()),
                             static_cast<float>(line.width), static_cast<float>(layout.underline_size()));
    }
  }
  for (size_t index = 0; index < glyphs.size(); ++index) {
    const FontRecord* drawn = ChainFont(font, layout.fallback_faces(), static_cast<int>(index));
    if (glyphs[index].empty() || !drawn || !drawn->gdiplus_font) continue;
    // No flags: the values are glyph indices, each drawn at its own position.
    graphics.DrawDriverString(glyphs[index].data(), static_cast<INT>(glyphs[index].size()), drawn->gdiplus_font, &brush,
                              positions[index].data(), 0, nullptr);
  }
}

}  // namespace ui

#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "ui/render/gdiplus_headers.h"
#include "ui/render/text/complex_layout.h"

namespace ui {

struct FontRecord;

// Text that needs shaping (see NeedsShaping), or whose glyphs the font lacks, is laid out by
// Uniscribe and drawn by GDI+ as glyph indices, so it keeps GDI+'s anti-aliasing and alpha and
// reads the same on Windows and under Wine; runs the font lacks come from another font (see
// FontChain), as neither GDI+ nor Uniscribe falls back by itself. Measuring uses the same layouts, so a measured size is the drawn one. Layouts of
// recent texts are kept: a label repainted frame after frame is shaped once.
class ShapedText {
 public:
  // The text as shown in a rectangle of `width` x `height` with the DrawText style: without
  // isolate marks, cut with "…" to what its layout fits (see CutWithEllipsis), by its width when
  // DT_SINGLELINE, else by its height wrapped at the width.
  std::wstring Cut(const std::wstring& text, const FontRecord& font, const std::wstring& font_key, UINT style,
                   int width, int height);
  // The layout of `text` wrapped at `wrap_width` (0: lines end only at line feeds). Null when the
  // font cannot be used.
  std::shared_ptr<const ComplexTextLayout> Lay(const std::wstring& text, const FontRecord& font,
                                               const std::wstring& font_key, int wrap_width);

 private:
  using Layout = std::shared_ptr<const ComplexTextLayout>;
  Layout Remember(std::wstring key, Layout layout);

  std::unordered_map<std::wstring, Layout> layouts_;
  std::unordered_map<std::wstring, std::wstring> cuts_;
};

// Draws a layout into the rectangle, aligned by the DrawText style (DT_CENTER, DT_RIGHT,
// DT_VCENTER, DT_BOTTOM); with `line_limit`, only lines wholly inside the rectangle.
void DrawShapedLayout(Gdiplus::Graphics& graphics, const ComplexTextLayout& layout, const RECT& rect, UINT style,
                      bool line_limit, const FontRecord& font, const Gdiplus::Brush& brush);

}  // namespace ui

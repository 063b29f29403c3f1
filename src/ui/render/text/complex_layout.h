#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ui/render/gdiplus_headers.h"

namespace ui {

class FontChain;
class ShapingFont;

// One laid-out line: its glyphs from left to right with their positions relative to the left
// end of the line's baseline.
struct GlyphLine {
  std::vector<UINT16> glyphs;
  std::vector<Gdiplus::PointF> positions;
  std::vector<UINT8> fonts;  // per glyph: its font's index in the layout's font chain
  int width = 0;  // without the blanks it ends with
  int start = 0;  // the line's characters in the text: [start, end)
  int end = 0;
};

// Text shaped, broken into lines and ordered for drawing by Uniscribe: joined Arabic, Thai
// clusters with their marks, right-to-left runs in display order. Paragraphs end at line feeds;
// each takes its direction from its first strongly directed character. With a wrap width,
// lines break where a line may break (Uniscribe's opportunities, Thai word boundaries from the
// Thai word breaker, between Japanese and Chinese characters), never inside a cluster, and
// never so that a line starts with closing punctuation or ends with an opening bracket. With a
// font chain, runs whose glyphs the font lacks are shaped with the chain's font that has them;
// lines keep the font's height and baseline.
class ComplexTextLayout {
 public:
  ComplexTextLayout(const std::wstring& text, const ShapingFont& font, int wrap_width, FontChain* chain = nullptr);

  const std::vector<GlyphLine>& lines() const { return lines_; }
  int width() const { return width_; }  // the widest line
  int height() const { return line_height_ * static_cast<int>(lines_.size()); }
  int line_height() const { return line_height_; }
  int ascent() const { return ascent_; }
  int underline_offset() const { return underline_offset_; }
  int underline_size() const { return underline_size_; }
  // The faces of the fonts of index 1 on (see ChainFont); empty when the font had every glyph.
  const std::vector<std::wstring>& fallback_faces() const { return fallback_faces_; }

 private:
  void LayParagraph(const wchar_t* text, int offset, int length, const ShapingFont& font, int wrap_width,
                    FontChain* chain);

  std::vector<GlyphLine> lines_;
  std::vector<std::wstring> fallback_faces_;
  int width_ = 0;
  int line_height_ = 0;
  int ascent_ = 0;
  int underline_offset_ = 0;
  int underline_size_ = 0;
};

}  // namespace ui

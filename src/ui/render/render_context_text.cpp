#include "ui/render/render_context_gdiplus.h"

#include <algorithm>

#include "ui/core/framework_hooks.h"
#include "ui/core/global_resources.h"
#include "ui/core/text_bounds.h"
#include "ui/render/color_math.h"
#include "ui/render/gdiplus_headers.h"
#include "ui/render/surface_graphics.h"
#include "ui/render/text/ellipsis.h"
#include "ui/render/text/font_chain.h"
#include "ui/render/text/font_coverage.h"
#include "ui/render/text/line_start_rules.h"
#include "ui/render/text/script_classes.h"
#include "ui/render/text/string_format.h"
#include "ui/render/text/text_effect.h"

namespace ui {

namespace {

// The GDI+ font of a registered font; null when the id has none.
Gdiplus::Font* FindFont(const std::wstring& font_id) {
  FontRecord* record = GlobalResources::GetFont(font_id);
  return record ? record->gdiplus_font : nullptr;
}

// What a text's cut depends on besides the text and the layout.
std::wstring FontKey(const std::wstring& font_id) {
  const FontRecord* record = GlobalResources::GetFont(font_id);
  return record ? FontIdentity(*record) : std::wstring();
}

bool HasJapaneseOrChinese(const std::wstring& text) {
  return std::any_of(text.begin(), text.end(), BreaksAroundItself);
}

// Whether the text is laid out by Uniscribe: when it needs shaping; when the font lacks some of
// its glyphs (GDI+ would draw boxes; the shaped layout takes them from a font that has them); or
// when Japanese or Chinese text wraps at `width` (GDI+ under Wine breaks it anywhere, a line may
// start with "。"; the shaped layout keeps the line-start rules). Other texts keep GDI+'s own
// layout, drawn and measured alike.
bool LaysOutShaped(ShapedText& shaped, const std::wstring& text, const std::wstring& font_id, UINT style, int width) {
  if (NeedsShaping(text)) return true;
  const FontRecord* record = GlobalResources::GetFont(font_id);
  if (!record) return false;
  const std::wstring identity = FontIdentity(*record);
  if (!FontCoverage::Of(record->font, identity).CoversAll(text.c_str(), static_cast<int>(text.size()))) return true;
  if ((style & DT_SINGLELINE) || width <= 0 || !HasJapaneseOrChinese(text)) return false;
  const auto unwrapped = shaped.Lay(text, *record, identity, 0);
  return unwrapped && unwrapped->width() > width;
}

Gdiplus::RectF LayoutOf(const RECT& rect) {
  return Gdiplus::RectF(static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
                        static_cast<Gdiplus::REAL>(rect.right - rect.left),
                        static_cast<Gdiplus::REAL>(rect.bottom - rect.top));
}

// What is laid out of a text: more than any window shows. GDI+ under Wine measures a text in a
// time that grows with the square of its lines, and a text of tens of thousands of lines or of
// megabytes that reached here whole would hold the window up for minutes.
constexpr size_t kMaxLaidOutLength = 16384;
constexpr size_t kMaxLaidOutLines = 256;

// The text, or its start within those bounds in cut.
const std::wstring& LaidOutPart(const std::wstring& text, std::wstring& cut) {
  const size_t length = BoundedTextLength(text.c_str(), text.size(), kMaxLaidOutLength, kMaxLaidOutLines);
  if (length == text.size()) return text;
  cut.assign(text, 0, length);
  return cut;
}

// The program's switch decides on every call; off, GDI+ keeps its defaults.
void ApplyTextQuality(Gdiplus::Graphics& graphics, bool for_effect) {
  const auto& anti_alias = GetFrameworkHooks().textAntiAlias;
  if (!anti_alias || !anti_alias()) return;
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
  if (for_effect) graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
}

}  // namespace

std::wstring RenderContext_GdiPlus::CutToRoom(Gdiplus::Graphics& graphics, const RECT& rect, const std::wstring& text,
                                             const std::wstring& font_id, UINT style, bool shaped) {
  // Isolate marks set values off for the cut; a text never cut shows without them.
  if (!(style & DT_END_ELLIPSIS)) return WithoutIsolateMarks(text);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (shaped) return shaped_text_.Cut(text, *GlobalResources::GetFont(font_id), FontKey(font_id), style, width, height);
  auto format = MakeDrawFormat(style, false);
  if (!format) return WithoutIsolateMarks(text);
  return ellipsis_cache_.Fit(graphics, text, *FindFont(font_id), FontKey(font_id), *format, LayoutOf(rect));
}

void RenderContext_GdiPlus::DrawText(const RECT& rect, const std::wstring& whole, DWORD argb,
                                     const std::wstring& font_id, UINT style, BYTE fade, bool line_limit) {
  if (whole.empty()) return;
  std::wstring cut;
  const std::wstring& text = LaidOutPart(whole, cut);
  Gdiplus::Font* font = FindFont(font_id);
  if (!font) return;
  // GDI+ clips text to its layout rectangle unless told not to.
  SurfaceGraphics graphics(dc_, bitmap_, (style & DT_NOCLIP) ? nullptr : &rect);
  if (!graphics) return;
  ApplyTextQuality(*graphics.get(), false);
  Gdiplus::SolidBrush brush{Gdiplus::Color(TextAlpha(argb, fade), static_cast<BYTE>(argb >> 16),
                                           static_cast<BYTE>(argb >> 8), static_cast<BYTE>(argb))};
  // One engine lays the text out for its cut and for drawing, chosen by the whole text.
  const bool shaped =
      LaysOutShaped(shaped_text_, WithoutIsolateMarks(text), font_id, style, rect.right - rect.left);
  const std::wstring shown = CutToRoom(*graphics.get(), rect, text, font_id, style, shaped);
  if (shown.empty()) return;
  if (shaped) {
    DrawShapedText(*graphics.get(), rect, shown, font_id, style, line_limit, brush);
    return;
  }
  auto format = MakeDrawFormat(style, line_limit);
  if (!format) return;
  graphics->DrawString(shown.c_str(), static_cast<INT>(shown.size()), font, LayoutOf(rect), format.get(), &brush);
}

void RenderContext_GdiPlus::DrawShapedText(Gdiplus::Graphics& graphics, const RECT& rect, const std::wstring& text,
                                           const std::wstring& font_id, UINT style, bool line_limit,
                                           const Gdiplus::Brush& brush) {
  const FontRecord* record = GlobalResources::GetFont(font_id);
  const int wrap = (style & DT_SINGLELINE) ? 0 : std::max<int>(rect.right - rect.left, 1);
  auto layout = shaped_text_.Lay(text, *record, FontKey(font_id), wrap);
  if (layout) DrawShapedLayout(graphics, *layout, rect, style, line_limit, *record, brush);
}

void RenderContext_GdiPlus::DrawTextEx(const RECT& rect, const std::wstring& whole, DWORD argb,
                                       const std::wstring& font_id, UINT style, ITextEffect* effect,
                                       bool line_limit) {
  if (whole.empty() || !effect) return;
  std::wstring cut;
  const std::wstring& text = LaidOutPart(whole, cut);
  Gdiplus::Font* font = FindFont(font_id);
  if (!font) return;
  SurfaceGraphics graphics(dc_, bitmap_);
  if (!graphics) return;
  ApplyTextQuality(*graphics.get(), true);
  auto format = MakeDrawFormat(style, line_limit);
  if (!format) return;
  effect->DrawText(rect, WithoutIsolateMarks(text), argb, graphics.get(), font, format.get());
}

RECT RenderContext_GdiPlus::MeasureText(const std::wstring& whole, const std::wstring& font_id, UINT style,
                                        int width) {
  Gdiplus::Font* font = FindFont(font_id);
  if (!font) return RECT{0, 0, 1, 1};
  std::wstring cut;
  const std::wstring text = WithoutIsolateMarks(LaidOutPart(whole, cut));
  if (LaysOutShaped(shaped_text_, text, font_id, style, width)) {
    // Measured as drawn: the same layout, wrapped at the width unless single-line.
    const int wrap = (width > 0 && !(style & DT_SINGLELINE)) ? width : 0;
    auto layout = shaped_text_.Lay(text, *GlobalResources::GetFont(font_id), FontKey(font_id), wrap);
    if (!layout) return RECT{0, 0, 1, 1};
    return RECT{0, 0, layout->width() + 1, layout->height() + 1};
  }
  // Measuring needs no pixels: a graphics on the device context serves even without a surface.
  Gdiplus::Graphics graphics(dc_);
  auto format = MakeMeasureFormat(style);
  Gdiplus::RectF layout(0, 0, 0, 0);
  if (width != -1) {
    layout.Width = static_cast<Gdiplus::REAL>(width);
    if (style & DT_SINGLELINE) {
      Gdiplus::RectF sample;
      graphics.MeasureString(L"\u6D4B\u8BD5", 2, font, Gdiplus::RectF(0, 0, 0, 0), format.get(), &sample);
      layout.Height = sample.Height;
    }
  }
  Gdiplus::RectF box;
  graphics.MeasureString(text.c_str(), static_cast<INT>(text.size()), font, layout, format.get(), &box);
  return RECT{static_cast<LONG>(box.X), static_cast<LONG>(box.Y), static_cast<LONG>(box.X + box.Width + 1),
              static_cast<LONG>(box.Y + box.Height + 1)};
}

}  // namespace ui

// Text that mixes scripts: a run whose glyphs the skin's font lacks is drawn in a font that has
// them instead of as boxes, and measured as drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "render_test_kit.h"
#include "ui/core/global_resources.h"
#include "ui/render/surface_graphics.h"
#include "ui/render/text/complex_layout.h"
#include "ui/render/text/font_chain.h"
#include "ui/render/text/font_coverage.h"
#include "ui/render/text/shaped_text.h"
#include "ui/render/text/shaping_font.h"

namespace {

using render_test::RenderTest;
using testing_support::PixelImage;

// Loma (Thai and Latin only) at the size of the others: the font of a Thai interface.
const wchar_t kThaiUiFont[] = L"test_thai_14";

const std::wstring kThai = L"\u0E44\u0E17\u0E22";                                      // ไทย
const std::wstring kArabic = L"\u0627\u0644\u0639\u0631\u0628\u064A\u0629";             // العربية
const std::wstring kJapanese = L"\u65E5\u672C\u8A9E";                                   // 日本語
const std::wstring kRussian = L"\u0420\u0443\u0441\u0441\u043A\u0438\u0439";            // Русский
const std::wstring kVietnamese = L"Ti\u1EBFng Vi\u1EC7t";                               // Tiếng Việt

constexpr DWORD kWhite = 0xFFFFFFFFu;
constexpr int kWidth = 360;
constexpr int kHeight = 40;
constexpr RECT kRect = {4, 4, kWidth, kHeight};

class FontFallbackTest : public RenderTest {
 protected:
  FontFallbackTest() {
    ui::GlobalResources::AddFont(kThaiUiFont, L"Loma", 14, false, false, false, false);
    // No faces of the application's own: the fonts tried are the system's (Debian's here).
    for (int index = 1; index <= 6; ++index) ui::GlobalResources::SetProbedFontFace(index, L"");
  }

  // The ink of the text drawn in black on white by the context, cut to its bounds.
  PixelImage Ink(const std::wstring& text, const wchar_t* font_id) {
    auto context = MakeContext(kWidth, kHeight, kWhite);
    context->DrawText(kRect, text, 0xFF000000u, font_id, DT_SINGLELINE);
    return InkOf(*context);
  }

  // The ink of the text laid out by Uniscribe in that font alone (no other font's glyphs), drawn
  // as the context draws shaped text.
  PixelImage OwnInk(const std::wstring& text, const wchar_t* font_id) {
    auto context = MakeContext(kWidth, kHeight, kWhite);
    const ui::FontRecord& font = *ui::GlobalResources::GetFont(font_id);
    const ui::ShapingFont shaping(font.font, ui::FontIdentity(font));
    const ui::ComplexTextLayout layout(text, shaping, 0);
    {
      ui::SurfaceGraphics graphics(context->GetDC(), context->GetBitmap());
      graphics->SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
      Gdiplus::SolidBrush black(Gdiplus::Color(255, 0, 0, 0));
      ui::DrawShapedLayout(*graphics.get(), layout, kRect, DT_SINGLELINE, false, font, black);
    }
    return InkOf(*context);
  }

  static PixelImage InkOf(ui::IRenderContext& context) {
    const RECT bounds = render_test::InkBounds(context, kWhite);
    const PixelImage whole = render_test::Snapshot(context);
    PixelImage ink;
    ink.width = bounds.right - bounds.left;
    ink.height = bounds.bottom - bounds.top;
    for (int y = bounds.top; y < bounds.bottom; ++y) {
      const uint8_t* row = whole.bgra.data() + (static_cast<size_t>(y) * whole.width + bounds.left) * 4;
      ink.bgra.insert(ink.bgra.end(), row, row + static_cast<size_t>(ink.width) * 4);
    }
    return ink;
  }
};

// The image less a pixel at each side: anti-aliasing may add a faint column or row to the ink.
PixelImage Inner(const PixelImage& image) {
  PixelImage cut;
  cut.width = std::max(image.width - 2, 0);
  cut.height = std::max(image.height - 2, 0);
  for (int y = 1; y <= cut.height; ++y) {
    const uint8_t* row = image.bgra.data() + (static_cast<size_t>(y) * image.width + 1) * 4;
    cut.bgra.insert(cut.bgra.end(), row, row + static_cast<size_t>(cut.width) * 4);
  }
  return cut;
}

bool Inked(uint32_t pixel) { return (pixel & 0xFF) < 0xC0; }

// The dark pixels of `part` that are not dark at (left, top) of `whole`, and the other way round.
int Mismatches(const PixelImage& whole, const PixelImage& part, int left, int top) {
  int count = 0;
  for (int y = 0; y < part.height; ++y) {
    for (int x = 0; x < part.width; ++x) count += Inked(whole.At(left + x, top + y)) != Inked(part.At(x, y)) ? 1 : 0;
  }
  return count;
}

// Whether `ink` (less its outermost pixels) appears in `whole`: at some place its dark pixels and
// only they are dark, but for one in twenty.
bool Contains(const PixelImage& whole, const PixelImage& ink) {
  const PixelImage part = Inner(ink);
  if (part.width == 0 || part.width > whole.width || part.height > whole.height) return false;
  int inked = 0;
  for (int y = 0; y < part.height; ++y) {
    for (int x = 0; x < part.width; ++x) inked += Inked(part.At(x, y)) ? 1 : 0;
  }
  int fewest = part.width * part.height;
  for (int top = 0; top + part.height <= whole.height; ++top) {
    for (int left = 0; left + part.width <= whole.width; ++left) fewest = std::min(fewest, Mismatches(whole, part, left, top));
  }
  return inked > 0 && fewest * 20 <= inked;
}

// Ink of the same size (give or take a pixel) and the same glyphs.
::testing::AssertionResult SameInk(const PixelImage& drawn, const PixelImage& expected) {
  if (std::abs(drawn.width - expected.width) > 1 || std::abs(drawn.height - expected.height) > 1) {
    return ::testing::AssertionFailure() << "ink " << drawn.width << "x" << drawn.height << ", expected "
                                         << expected.width << "x" << expected.height;
  }
  if (!Contains(drawn, expected)) {
    return ::testing::AssertionFailure() << "other glyphs";
  }
  return ::testing::AssertionSuccess();
}

TEST_F(FontFallbackTest, CoverageKnowsWhichScriptsAFontHas) {
  const auto& loma = ui::FontCoverage::Of(ui::GlobalResources::GetFont(kThaiUiFont)->font, L"coverage/loma");
  const auto& wenquanyi =
      ui::FontCoverage::Of(ui::GlobalResources::GetFont(render_test::kCjkFont)->font, L"coverage/wenquanyi");
  EXPECT_TRUE(loma.CoversAll(kThai.c_str(), static_cast<int>(kThai.size())));
  EXPECT_FALSE(loma.Covers(kJapanese[0]));
  EXPECT_FALSE(loma.Covers(kRussian[0]));
  EXPECT_TRUE(wenquanyi.CoversAll(kJapanese.c_str(), static_cast<int>(kJapanese.size())));
  EXPECT_TRUE(wenquanyi.CoversAll(kRussian.c_str(), static_cast<int>(kRussian.size())));
  EXPECT_FALSE(wenquanyi.Covers(kThai[0]));
  EXPECT_FALSE(wenquanyi.Covers(kArabic[0]));
  // Blanks and direction marks draw nothing of their own: no font lacks them.
  EXPECT_TRUE(loma.Covers(L'\u200F'));
  EXPECT_TRUE(wenquanyi.Covers(L'\u3000'));
}

// Each language's name alone, in an interface font that lacks its script, looks as it does in a
// font that has it.
TEST_F(FontFallbackTest, ARunTheFontLacksIsDrawnInAFontThatHasIt) {
  const struct {
    std::wstring text;
    const wchar_t* interface_font;
    const wchar_t* font_with_glyphs;
  } cases[] = {
      {kThai, render_test::kCjkFont, kThaiUiFont},
      {kArabic, render_test::kCjkFont, render_test::kLatinFont},
      {kJapanese, kThaiUiFont, render_test::kCjkFont},
      {kRussian, kThaiUiFont, render_test::kLatinFont},
      {kVietnamese, kThaiUiFont, render_test::kLatinFont},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_TRUE(SameInk(Ink(c.text, c.interface_font), OwnInk(c.text, c.font_with_glyphs)));

  }
}

// The settings window's language list in a Japanese interface: one text with four scripts shows
// each name as it looks alone in a font that has it, and is measured as wide as it is drawn.
TEST_F(FontFallbackTest, OneTextOfFourScriptsShowsEveryName) {
  const std::wstring line = kThai + L" " + kArabic + L" " + kJapanese + L" " + kRussian;
  const PixelImage drawn = Ink(line, render_test::kCjkFont);
  const struct {
    const std::wstring* text;
    const wchar_t* font_with_glyphs;
  } runs[] = {{&kThai, kThaiUiFont},
              {&kArabic, render_test::kLatinFont},
              {&kJapanese, render_test::kCjkFont},
              {&kRussian, render_test::kCjkFont}};
  for (const auto& run : runs) {
    SCOPED_TRACE(testing::PrintToString(*run.text));
    EXPECT_TRUE(Contains(drawn, OwnInk(*run.text, run.font_with_glyphs)));
  }

  // The same names in another font are told apart.
  EXPECT_FALSE(Contains(drawn, OwnInk(kRussian, render_test::kLatinFont)));
  EXPECT_FALSE(Contains(drawn, OwnInk(kThai, render_test::kCjkFont)));

  ui::RenderContext_GdiPlus measuring;
  const RECT measured = measuring.MeasureText(line, render_test::kCjkFont, DT_SINGLELINE);
  EXPECT_LE(drawn.width, measured.right);
  EXPECT_GE(drawn.width, measured.right - 6);
}

// The chain chooses a run's font once and finds it again by face when the layout is drawn.
TEST_F(FontFallbackTest, TheChainKeepsTheFontsItChose) {
  ui::FontChain chain(*ui::GlobalResources::GetFont(render_test::kCjkFont));
  EXPECT_EQ(chain.FontFor(kJapanese.c_str(), static_cast<int>(kJapanese.size())), 0);
  const int thai = chain.FontFor(kThai.c_str(), static_cast<int>(kThai.size()));
  ASSERT_GT(thai, 0);
  EXPECT_EQ(chain.FontFor(kThai.c_str(), static_cast<int>(kThai.size())), thai);
  const ui::FontRecord* drawn = ui::ChainFont(*ui::GlobalResources::GetFont(render_test::kCjkFont),
                                              chain.fallback_faces(), thai);
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn, &chain.FontAt(thai));
  EXPECT_EQ(drawn->size, 14);
  // A face GDI does not have is never taken for the one it maps instead.
  EXPECT_EQ(ui::GlobalResources::GetFallbackFont(*drawn, L"No Such Face"), nullptr);
}

}  // namespace

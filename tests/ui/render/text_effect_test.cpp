/*
 * Exercises ui::TextEffect_GdiPlus in three ways. The outline tests set colours and read back the
 * resulting stroke list without drawing. The placement tests hand PlaceUnits a Graphics on the
 * context's DC and compare the returned positions with widths measured by the fixture. The drawing
 * tests go through DrawTextEx and use InkBounds to see where ink landed.
 */
#include "ui/render/text/text_effect.h"

#include <gtest/gtest.h>

#include <memory>

#include "render_test_kit.h"
#include "ui/core/global_resources.h"
#include "ui/render/text/string_format.h"

namespace {

using render_test::InkBounds;
using render_test::RenderTest;

class TextEffectTest : public RenderTest {
 protected:
  Gdiplus::Font* Font(const wchar_t* id) { return ui::GlobalResources::GetFont(id)->gdiplus_font; }
  // Measures with an empty layout rectangle, which GDI+ takes as unbounded, so the text is not
  // wrapped. The fraction is dropped: 11.7 becomes 11. The exact position checks below hold only
  // while PlaceUnits turns a unit's width into whole pixels the same way.
  int TruncatedWidth(Gdiplus::Graphics& graphics, const std::wstring& text, const wchar_t* font_id) {
    Gdiplus::RectF box;
    auto format = ui::MakeDrawFormat(0, false);
    graphics.MeasureString(text.c_str(), static_cast<INT>(text.size()), Font(font_id), Gdiplus::RectF(0, 0, 0, 0),
                           format.get(), &box);
    return static_cast<int>(box.Width);
  }
};

TEST(TextEffectOutline, StrokeColours) {
  const struct {
    const char* what;
    DWORD c1, c2;
    int width;
    std::vector<DWORD> colors;
  } cases[] = {
      {"width 3 split: red, blue, blue", 0xFFFF0000u, 0xFF0000FFu, 3, {0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu}},
      {"width 4 split in halves", 0xFF111111u, 0xFF222222u, 4, {0xFF111111u, 0xFF111111u, 0xFF222222u, 0xFF222222u}},
      {"width 0: no strokes", 0xFFFF0000u, 0xFF0000FFu, 0, {}},
      {"negative width: no strokes", 0xFFFF0000u, 0xFF0000FFu, -2, {}},
  };
  for (const auto& c : cases) {
    ui::TextEffect_GdiPlus effect;
    // With false as the last argument the width is cut into two flat halves, the first rounded
    // down: for width 3, 3 / 2 = 1 stroke takes c1 and the other two take c2.
    effect.SetOutlineGradient(c.c1, c.c2, c.width, false);
    EXPECT_EQ(effect.outline_colors(), c.colors) << c.what;
  }
}

TEST_F(TextEffectTest, GradientOutlineColoursRunFromFirstToSecondOpaque) {
  ui::TextEffect_GdiPlus effect;
  // Both inputs have alpha 0x80, yet each stroke must come out with alpha 0xFF.
  effect.SetOutlineGradient(0x80FF0000u, 0x800000FFu, 5, true);
  const auto& colors = effect.outline_colors();
  ASSERT_EQ(colors.size(), 5u);
  for (DWORD color : colors) EXPECT_EQ(color >> 24, 0xFFu);
  // Comparing just the two ends fixes the direction of the blend and leaves its intermediate steps
  // free.
  EXPECT_GT((colors.front() >> 16) & 0xFF, (colors.back() >> 16) & 0xFF) << "red fades";
  EXPECT_LT(colors.front() & 0xFF, colors.back() & 0xFF) << "blue grows";
  effect.SetOutlineGradient(0xFF000000u, 0xFFFFFFFFu, 1000000, true);
  EXPECT_LE(effect.outline_colors().size(), 100u) << "a damaged width does not make a million strokes";
}

TEST_F(TextEffectTest, SpacedUnitsAdvanceByWidthPlusSpacing) {
  auto context = MakeContext(200, 60);
  Gdiplus::Graphics graphics(context->GetDC());
  auto near_format = ui::MakeDrawFormat(0, false);
  ui::TextEffect_GdiPlus effect;
  effect.SetMode(2);
  const auto placed = effect.PlaceUnits(RECT{10, 5, 190, 55}, L"Wa", graphics, *Font(render_test::kLatinFont),
                                        *near_format);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0].x, 10);
  EXPECT_EQ(placed[0].y, 5);
  // The mode value 2 acts as the gap between units. If "W" measured 12 pixels, "a" would start at
  // 10 + 2 + 12 = 24.
  EXPECT_EQ(placed[1].x, 10 + 2 + TruncatedWidth(graphics, L"W", render_test::kLatinFont));

  // Two lines with an empty one between: two rows, the second one line height lower.
  const auto lines = effect.PlaceUnits(RECT{0, 0, 190, 55}, L"ab\n\ncd", graphics, *Font(render_test::kLatinFont),
                                       *near_format);
  // The empty line yields no unit, so the four entries are a, b, c, d and index 2 is the start of
  // the second row.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2].text, L"c");
  EXPECT_EQ(lines[2].x, 0);
  // The rectangle starts at y 0, so this is the height of one row. It is checked as a range
  // because it depends on the font.
  EXPECT_GT(lines[2].y, 10);
  EXPECT_LT(lines[2].y, 30);
}

TEST_F(TextEffectTest, FarAlignedSpacedTextStaysInside) {
  auto context = MakeContext(200, 40);
  const RECT rect = {20, 5, 180, 35};
  Gdiplus::Graphics graphics(context->GetDC());
  auto far_format = ui::MakeDrawFormat(DT_RIGHT, false);
  ui::TextEffect_GdiPlus effect;
  effect.SetMode(3);
  const auto placed = effect.PlaceUnits(rect, L"Wide", graphics, *Font(render_test::kLatinFont), *far_format);
  ASSERT_EQ(placed.size(), 4u);
  EXPECT_EQ(placed[0].text, L"e") << "the walk starts with the last unit";
  // The last unit touches the right edge exactly: no spacing is added after it. The following
  // units are placed further left, in the order e, d, i, W.
  EXPECT_EQ(placed[0].x + TruncatedWidth(graphics, L"e", render_test::kLatinFont), rect.right);
  EXPECT_LT(placed[1].x, placed[0].x);

  context->DrawTextEx(rect, L"Wide", 0xFF000000u, render_test::kLatinFont, DT_RIGHT, &effect);
  const RECT ink = InkBounds(*context, 0);
  // With the right edge at 180, ink may end anywhere from 173 to 181, which leaves room for the
  // blank margin of the glyph and one pixel of smoothing.
  EXPECT_GT(ink.right, rect.right - 8) << "drawn against the right edge";
  EXPECT_LE(ink.right, rect.right + 1) << "and not past it";
}

TEST_F(TextEffectTest, UnitCacheFollowsTheText) {
  auto context = MakeContext(200, 40);
  Gdiplus::Graphics graphics(context->GetDC());
  auto format = ui::MakeDrawFormat(0, false);
  ui::TextEffect_GdiPlus effect;
  effect.SetMode(1);
  const std::wstring arabic = L"\u0628\u0628 \u0628";
  const std::wstring latin = L"ab";
  // One effect object serves all three rounds. The change to Latin shows that old units are not
  // reused, and the return to Arabic shows that the cache is rebuilt again.
  for (const std::wstring& text : {arabic, latin, arabic}) {
    const auto placed = effect.PlaceUnits(RECT{0, 0, 200, 40}, text, graphics, *Font(render_test::kArabicFont),
                                          *format);
    ASSERT_FALSE(effect.cached_lines().empty());
    EXPECT_EQ(effect.cached_lines()[0], ui::SplitIntoUnitLines(text)[0]);
    // The Arabic line splits into three units, but the space between the words gets no placed
    // entry. The Latin text has just its two letters.
    EXPECT_EQ(placed.size(), 2u) << "two units and a space";
  }
}

TEST_F(TextEffectTest, EffectTextDrawsNothingWithoutTextOrFont) {
  auto context = MakeContext(50, 20);
  ui::TextEffect_GdiPlus effect;
  context->DrawTextEx(RECT{0, 0, 50, 20}, L"", 0xFF000000u, render_test::kLatinFont, 0, &effect);
  context->DrawTextEx(RECT{0, 0, 50, 20}, L"abc", 0xFF000000u, L"no_such_font", 0, &effect);
  // A null effect draws nothing either, even with valid text and a valid font.
  context->DrawTextEx(RECT{0, 0, 50, 20}, L"abc", 0xFF000000u, render_test::kLatinFont, 0, nullptr);
  EXPECT_EQ(InkBounds(*context, 0).right, 0);
  // The same call with text, font and effect all present does leave ink, so the zero above comes
  // from the refused calls and not from a context that cannot draw.
  context->DrawTextEx(RECT{0, 0, 50, 20}, L"abc", 0xFF000000u, render_test::kLatinFont, 0, &effect);
  EXPECT_GT(InkBounds(*context, 0).right, 0);
}

}  // namespace

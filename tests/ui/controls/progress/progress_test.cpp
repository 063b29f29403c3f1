/*
 * Checks the plain progress bar together with the slider and the circle built on it: first how
 * attributes are parsed, refused and scaled, then what is painted. The attribute table creates one
 * control per case, sets one attribute and looks at both the result and the control's state. The
 * paint tests place a control on a white surface with PaintAlone and add up the colour in
 * rectangles. Pictures for bars and thumbs are made at run time by WriteSplitImage, so they have
 * to be saved before a control names them.
 */
#include "ui/controls/progress/progress.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ui/controls/controls_test_kit.h"
#include "support/golden_image.h"
#include "support/test_paths.h"
#include "ui/controls/progress/circle_progress.h"
#include "ui/controls/progress/slider.h"
#include "ui/core/dpi_scaler.h"

namespace {

using controls_test::InkIn;
using controls_test::kBlue;
using controls_test::kGreen;
using controls_test::kRed;
using controls_test::PixelAt;

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A PNG in the build folder: the left `split` columns blue, the rest green.
std::wstring WriteSplitImage(const std::wstring& name, int width, int height, int split) {
  testing_support::PixelImage image;
  image.width = width;
  image.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Each pixel is stored as blue, green, red, alpha. A split equal to the width leaves no
      // green column, which is how the slider's thumb becomes all blue.
      const uint32_t argb = x < split ? kBlue : kGreen;
      image.bgra.push_back(argb & 0xFF);
      image.bgra.push_back((argb >> 8) & 0xFF);
      image.bgra.push_back((argb >> 16) & 0xFF);
      image.bgra.push_back(argb >> 24);
    }
  }
  const std::wstring path = testing_support::BinaryPath(name);
  EXPECT_TRUE(testing_support::SavePng(path, image));
  return path;
}

TEST(ProgressAttributes, ValuesAreAppliedOrRefused) {
  controls_test::RegisterTestResources();
  struct Case {
    const char* name;
    std::function<ui::Progress*()> make;
    const wchar_t* attribute;
    const wchar_t* value;
    bool refused;
    std::function<bool(ui::Progress&)> check;
  };
  const auto progress = [] { return new ui::Progress(); };
  const auto slider = [] { return new ui::Slider(); };
  const auto circle = [] { return new ui::CircleProgress(); };
  // These casts are unchecked. They hold only because each case's make builds the type that its
  // check asks for.
  const auto as_slider = [](ui::Progress& p) -> ui::Slider& { return static_cast<ui::Slider&>(p); };
  const auto as_circle = [](ui::Progress& p) -> ui::CircleProgress& { return static_cast<ui::CircleProgress&>(p); };
  // A refused value leaves the starting state: max stays 100, the image stays empty and the thumb
  // stays 10 wide. An unknown colour name is not refused but gives 0. Missing numbers in a size or
  // a padding count as 0, while one number too many refuses the value.
  const Case cases[] = {
      {"hor false", progress, L"hor", L"false", false, [](ui::Progress& p) { return !p.IsHorizontal(); }},
      {"hor other than true is false", progress, L"hor", L"yes", false, [](ui::Progress& p) { return !p.IsHorizontal(); }},
      {"isstretchfore", progress, L"isstretchfore", L"false", false,
       [](ui::Progress& p) { return !p.IsStretchForeImage(); }},
      {"min", progress, L"min", L"-5", false, [](ui::Progress& p) { return p.GetMinValue() == -5; }},
      {"max", progress, L"max", L"250", false, [](ui::Progress& p) { return p.GetMaxValue() == 250; }},
      {"max not a number", progress, L"max", L"lots", true, [](ui::Progress& p) { return p.GetMaxValue() == 100; }},
      {"value", progress, L"value", L"37", false, [](ui::Progress& p) { return p.GetValue() == 37; }},
      {"progresscolor drops leading blanks", progress, L"progresscolor", L" \tred", false,
       [](ui::Progress& p) { return p.GetProgressColor() == L"red"; }},
      {"progressimage", progress, L"progressimage", L"file='bar.png' corner='2,2,2,2'", false,
       [](ui::Progress& p) { return p.GetProgressImage() == L"file='bar.png' corner='2,2,2,2'"; }},
      {"progressimage with a bad number", progress, L"progressimage", L"file='bar.png' fade='x'", true,
       [](ui::Progress& p) { return p.GetProgressImage().empty(); }},
      {"a label attribute goes to the label", progress, L"text", L"42 %", false,
       [](ui::Progress& p) { return p.GetText() == L"42 %"; }},
      {"step", slider, L"step", L"7", false, [&](ui::Progress& p) { return as_slider(p).GetChangeStep() == 7; }},
      {"thumbsize", slider, L"thumbsize", L"20,8", false,
       [&](ui::Progress& p) { return as_slider(p).GetThumbSize().cx == 20 && as_slider(p).GetThumbSize().cy == 8; }},
      {"thumbsize stops at the end: the missing height is 0", slider, L"thumbsize", L"20", false,
       [&](ui::Progress& p) { return as_slider(p).GetThumbSize().cx == 20 && as_slider(p).GetThumbSize().cy == 0; }},
      {"thumbsize with a third number", slider, L"thumbsize", L"20,8,3", true,
       [&](ui::Progress& p) { return as_slider(p).GetThumbSize().cx == 10; }},
      {"progressbarpadding: missing numbers are 0", slider, L"progressbarpadding", L"1,2", false,
       [&](ui::Progress& p) { return SameRect(as_slider(p).GetProgressBarPadding(), RECT{1, 2, 0, 0}); }},
      {"thumbpushedimage", slider, L"thumbpushedimage", L"thumb.png", false,
       [&](ui::Progress& p) { return as_slider(p).GetThumbStateImage(2) == L"thumb.png"; }},
      {"thumbdisabledimage", slider, L"thumbdisabledimage", L"off.png", false,
       [&](ui::Progress& p) { return as_slider(p).GetThumbStateImage(3) == L"off.png"; }},
      {"the slider passes the progress's attributes on", slider, L"max", L"9", false,
       [](ui::Progress& p) { return p.GetMaxValue() == 9; }},
      {"circlewidth", circle, L"circlewidth", L"4", false,
       [&](ui::Progress& p) { return as_circle(p).GetCircleWidth() == 4; }},
      {"bgcolor by name", circle, L"bgcolor", L" red", false,
       [&](ui::Progress& p) { return as_circle(p).GetBackgroundColor() == kRed; }},
      {"fgcolor missing from the table: 0", circle, L"fgcolor", L"nosuchcolour", false,
       [&](ui::Progress& p) { return as_circle(p).GetForegroundColor() == 0; }},
      {"gradientcolor", circle, L"gradientcolor", L"green", false,
       [&](ui::Progress& p) { return as_circle(p).GetGradientColor() == kGreen; }},
      {"circular", circle, L"circular", L"false", false, [&](ui::Progress& p) { return !as_circle(p).IsCircular(); }},
      {"clockwise", circle, L"clockwise", L"false", false, [&](ui::Progress& p) { return !as_circle(p).IsClockwise(); }},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ui::Progress> control(c.make());
    const ui::AttributeResult result = control->SetAttribute(c.attribute, c.value);
    // A refused attribute still has to be known, which keeps a bad value apart from a name that no
    // class handles. The label's text attribute counts as known too, since the progress bar passes
    // it on.
    EXPECT_TRUE(result.known()) << c.name;
    EXPECT_EQ(result.refused(), c.refused) << c.name;
    EXPECT_TRUE(c.check(*control)) << c.name;
  }
}

TEST(ProgressAttributes, StartingValuesAndScaledSizes) {
  controls_test::RegisterTestResources();
  // These are the unscaled sizes, so the scale has to be 100 percent when the test starts.
  ui::Slider slider;
  EXPECT_EQ(slider.GetTextStyle(), static_cast<UINT>(DT_SINGLELINE | DT_CENTER));
  EXPECT_EQ(slider.GetFixedHeight(), 12);
  EXPECT_EQ(slider.GetChangeStep(), 1);
  EXPECT_EQ(slider.GetThumbSize().cx, 10);
  ui::CircleProgress circle;
  EXPECT_TRUE(circle.IsCircular() && circle.IsClockwise());
  EXPECT_EQ(circle.GetCircleWidth(), 1);

  // The scaler is shared by the whole process, so the scale is put back for the tests that follow.
  // Doing so before the checks also shows that sizes are scaled when they are set and not when
  // they are read: 12 has become 18, 10 has become 15 and 2 has become 3. A height of 7 gives 10.5
  // and is rounded up to 11.
  ui::DpiScaler::Instance().SetForTesting(150, true);
  ui::Progress progress;
  ui::Slider scaled;
  scaled.SetAttribute(L"thumbsize", L"10,7");
  scaled.SetAttribute(L"progressbarpadding", L"2,2,2,2");
  ui::DpiScaler::Instance().SetForTesting(100, false);
  EXPECT_EQ(progress.GetFixedHeight(), 18);
  EXPECT_EQ(scaled.GetThumbSize().cx, 15);
  EXPECT_EQ(scaled.GetThumbSize().cy, 11);
  EXPECT_EQ(scaled.GetProgressBarPadding().left, 3);
}

// Paints the control at `rect` on a white surface of the same size.
std::unique_ptr<ui::IRenderContext> PaintAlone(ui::Control& control, const RECT& rect) {
  control.SetPos(rect);
  // The right and bottom edges serve as width and height, which is correct for rectangles that
  // start at 0, 0, as those of the callers do.
  auto surface = controls_test::MakeSurface(rect.right, rect.bottom);
  control.Paint(surface.get(), rect);
  return surface;
}

TEST(ProgressPaint, ColourFillRepairsTheRangeAndClampsTheValue) {
  controls_test::RegisterTestResources();
  struct Case {
    const char* name;
    bool horizontal;
    int min, max;
    double value;
    RECT filled;  // where red must be; nothing red outside it
    int max_after;
    double value_after;
  };
  // The last case sets value 1 while max is still 0. It ends at 1 only if max is repaired to 1
  // before the value is limited; limited to the old max, the value would be 0 and the bar empty.
  // In the case before it, -4 rises to the min of 10, which is the empty end of the bar.
  const Case cases[] = {
      {"37 of 100 fills 74 of 200", true, 0, 100, 37, {0, 0, 74, 20}, 100, 37},
      {"vertical: from 126 to the bottom", false, 0, 100, 37, {0, 126, 20, 200}, 100, 37},
      {"150 of 100 paints full and keeps 100", true, 0, 100, 150, {0, 0, 200, 20}, 100, 100},
      {"below min paints nothing and keeps min", true, 10, 100, -4, {0, 0, 0, 20}, 100, 10},
      {"max 0 and min 0 paint as max 1, which is kept", true, 0, 0, 1, {0, 0, 200, 20}, 1, 1},
  };
  for (const Case& c : cases) {
    ui::Progress progress;
    progress.SetAttribute(L"progresscolor", L"red");
    progress.SetHorizontal(c.horizontal);
    progress.SetMinValue(c.min);
    progress.SetMaxValue(c.max);
    progress.SetValue(c.value);
    const RECT rect = c.horizontal ? RECT{0, 0, 200, 20} : RECT{0, 0, 20, 200};
    auto surface = PaintAlone(progress, rect);
    const long area = (c.filled.right - c.filled.left) * (c.filled.bottom - c.filled.top);
    // A fully red pixel counts 255, and the first case has 74 x 20 = 1480 of them. The same sum
    // over the whole surface shows that no red lies outside the filled part. An exact match also
    // rules out blended edges.
    EXPECT_EQ(InkIn(*surface, c.filled).red, area * 255) << c.name;
    EXPECT_EQ(InkIn(*surface, rect).red, area * 255) << c.name;
    EXPECT_EQ(progress.GetMaxValue(), c.max_after) << c.name;
    EXPECT_DOUBLE_EQ(progress.GetValue(), c.value_after) << c.name;
  }
}

TEST(ProgressPaint, ImageFillStretchedOrCut) {
  controls_test::RegisterTestResources();
  // 200 x 20: blue on the left half, green on the right.
  const std::wstring image = WriteSplitImage(L"progress_split.png", 200, 20, 100);
  struct Case {
    const char* name;
    bool stretch;
    bool horizontal;
    RECT blue, green, empty;
  };
  // At value 37 the filled part is 74 of 200 pixels wide. Stretched, the picture's colour change
  // falls at 37, so blue is checked up to 36 and green from 39, leaving out pixels that scaling
  // may blend. Cut, the first 74 columns of the picture are all blue, since its blue reaches to
  // 100; the green rectangle is empty and its sum is 0.
  const Case cases[] = {
      {"stretched: the whole image squeezed into the filled part", true, true, {1, 2, 36, 18}, {39, 2, 73, 18},
       {75, 0, 200, 20}},
      {"cut: the image's own left part", false, true, {1, 2, 73, 18}, {0, 0, 0, 0}, {75, 0, 200, 20}},
  };
  for (const Case& c : cases) {
    ui::Progress progress;
    progress.SetProgressImage(L"file='" + image + L"'");
    progress.SetStretchForeImage(c.stretch);
    progress.SetValue(37);
    auto surface = PaintAlone(progress, RECT{0, 0, 200, 20});
    const long blue_area = (c.blue.right - c.blue.left) * (c.blue.bottom - c.blue.top);
    const long green_area = (c.green.right - c.green.left) * (c.green.bottom - c.green.top);
    EXPECT_EQ(InkIn(*surface, c.blue).blue, blue_area * 255) << c.name;
    EXPECT_EQ(InkIn(*surface, c.green).green, green_area * 255) << c.name;
    const controls_test::Ink empty = InkIn(*surface, c.empty);
    EXPECT_EQ(empty.blue + empty.green, 0) << c.name;
  }
}

TEST(ProgressPaint, SliderBarInsideItsPaddingAndTheThumbOnTop) {
  controls_test::RegisterTestResources();
  const std::wstring thumb = WriteSplitImage(L"slider_thumb.png", 10, 10, 10);  // all blue
  ui::Slider slider;
  slider.SetAttribute(L"progresscolor", L"red");
  slider.SetAttribute(L"progressbarpadding", L"0,5,0,5");
  slider.SetThumbStateImage(0, L"file='" + thumb + L"'");
  slider.SetValue(50);
  auto surface = PaintAlone(slider, RECT{0, 0, 110, 20});
  // The bar: 5 pixels of padding above and below, red up to the thumb's middle (55).
  EXPECT_EQ(InkIn(*surface, RECT{0, 0, 110, 5}).red, 0);
  // The thumb covers the bar from 50 to 60, so the red beneath it up to 55 cannot be counted. Red
  // is therefore summed up to 50, over the 10 rows the padding leaves, and has to be gone from 60
  // on.
  EXPECT_EQ(InkIn(*surface, RECT{0, 5, 50, 15}).red, 50 * 10 * 255);
  EXPECT_EQ(InkIn(*surface, RECT{60, 0, 110, 20}).red, 0);
  // The thumb: 50..60 across, centred in the whole height.
  EXPECT_EQ(InkIn(*surface, RECT{50, 5, 60, 15}).blue, 10 * 10 * 255);
  EXPECT_EQ(InkIn(*surface, RECT{0, 0, 50, 20}).blue, 0);
}

}  // namespace

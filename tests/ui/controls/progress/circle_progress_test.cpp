/*
 * Paints circular progress controls on off-screen surfaces and checks the pixels, then checks how
 * the indicator picture is loaded, turned and placed. RegisterTestResources runs first in each
 * test, and PaintAlone gives the control a position and a surface. The colour found in small
 * rectangles shows where the ring, the value's arc or the indicator ended up. Both indicator tests
 * use the one picture that WriteIndicator saves.
 */
#include "ui/controls/progress/circle_progress.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ui/controls/controls_test_kit.h"
#include "support/golden_image.h"
#include "support/test_paths.h"

namespace {

using controls_test::Ink;
using controls_test::InkIn;

// A PNG in the build folder, 6 wide and 10 high: green with a red top row, so each turn shows
// where the top went.
std::wstring WriteIndicator() {
  // Bytes go in row by row as blue, green, red, alpha, so the lowest byte of the ARGB value comes
  // first.
  testing_support::PixelImage image;
  image.width = 6;
  image.height = 10;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint32_t argb = y == 0 ? controls_test::kRed : controls_test::kGreen;
      image.bgra.insert(image.bgra.end(), {static_cast<uint8_t>(argb & 0xFF), static_cast<uint8_t>((argb >> 8) & 0xFF),
                                           static_cast<uint8_t>((argb >> 16) & 0xFF), static_cast<uint8_t>(argb >> 24)});
    }
  }
  const std::wstring path = testing_support::BinaryPath(L"circle_indicator.png");
  EXPECT_TRUE(testing_support::SavePng(path, image));
  return path;
}

bool IsRed(Gdiplus::Bitmap* bitmap, int x, int y) {
  Gdiplus::Color color;
  // A pixel outside the bitmap makes GetPixel fail and counts as not red. The limits leave room
  // for small colour shifts.
  return bitmap->GetPixel(x, y, &color) == Gdiplus::Ok && color.GetR() > 200 && color.GetG() < 50;
}

std::unique_ptr<ui::IRenderContext> PaintAlone(ui::Control& control, int width, int height) {
  control.SetPos(RECT{0, 0, width, height});
  auto surface = controls_test::MakeSurface(width, height);
  control.Paint(surface.get(), RECT{0, 0, width, height});
  return surface;
}

// A small square around a point.
RECT Around(int x, int y) { return RECT{x - 2, y - 2, x + 3, y + 3}; }

TEST(CircleProgressPaint, RingAndArcOfTheValue) {
  controls_test::RegisterTestResources();
  // 100 x 60, circle width 4: the ring's middle is a circle of radius 27 about (50, 30).
  struct Case {
    const char* name;
    std::function<void(ui::CircleProgress&)> set;
    RECT blue_at;   // the value's arc passes here
    RECT red_at;    // only the ring here
  };
  // The arc starts at the top, so the middle of a quarter lies at 45 degrees: 27 * 0.707 is about
  // 19, which gives x 50 + 19 = 69 and y 30 - 19 = 11. Anticlockwise mirrors this about x 50, to
  // 31.
  const Case cases[] = {
      {"clockwise: a quarter from the top towards the right", nullptr, Around(69, 11), Around(31, 11)},
      {"anticlockwise: towards the left", [](ui::CircleProgress& c) { c.SetClockwise(false); }, Around(31, 11),
       Around(69, 11)},
  };
  for (const Case& c : cases) {
    ui::CircleProgress circle;
    circle.SetAttribute(L"circlewidth", L"4");
    circle.SetAttribute(L"bgcolor", L"red");
    circle.SetAttribute(L"fgcolor", L"blue");
    circle.SetValue(25);
    if (c.set) c.set(circle);
    auto surface = PaintAlone(circle, 100, 60);
    const Ink on_arc = InkIn(*surface, c.blue_at);
    const Ink on_ring = InkIn(*surface, c.red_at);
    // The arc is drawn over the ring: only its anti-aliased rim may show some red.
    EXPECT_GT(on_arc.blue, 5 * 255) << c.name;
    // A fully coloured pixel adds 255, so the 25-pixel square needs more than five blue ones, and
    // blue has to outweigh red by more than four to one.
    EXPECT_GT(on_arc.blue, 4 * on_arc.red) << c.name;
    EXPECT_GT(on_ring.red, 5 * 255) << c.name;
    EXPECT_EQ(on_ring.blue, 0) << c.name;
  }
}

TEST(CircleProgressPaint, TheRingIsInsetInACentredSquare) {
  controls_test::RegisterTestResources();
  ui::CircleProgress circle;
  circle.SetAttribute(L"circlewidth", L"4");
  circle.SetAttribute(L"bgcolor", L"red");
  auto surface = PaintAlone(circle, 100, 60);
  // The pen's middle runs 3 pixels inside the 60-pixel square from x 20 to 80: at x 23 and 77.
  EXPECT_GT(InkIn(*surface, RECT{22, 28, 25, 33}).red, 10 * 255);
  EXPECT_GT(InkIn(*surface, RECT{76, 28, 79, 33}).red, 10 * 255);
  // The ring's outer edge lies 27 + 2 = 29 from the centre, at x 21 and 79, so both side strips
  // stay clear of it. The corners of the inner square are about 22.6 from the centre, short of the
  // inner edge at 25. A filled disc would fail here.
  EXPECT_EQ(InkIn(*surface, RECT{0, 0, 19, 60}).red, 0);
  EXPECT_EQ(InkIn(*surface, RECT{81, 0, 100, 60}).red, 0);
  EXPECT_EQ(InkIn(*surface, RECT{34, 14, 66, 46}).red, 0);
  EXPECT_TRUE(testing_support::MatchesGolden(
      L"tests\\ui\\controls\\progress\\goldens\\circle_ring.png",
      testing_support::CopyPixels(surface->GetBits(), 100, 60, 100 * 4), testing_support::GoldenTolerance{24, 6}));

  circle.SetCircular(false);
  // A new surface is needed, since the first one still holds the ring.
  surface = PaintAlone(circle, 100, 60);
  EXPECT_EQ(InkIn(*surface, RECT{0, 0, 100, 60}).red, 0);
}

TEST(CircleProgressPaint, GradientRunsFromTopToBottom) {
  controls_test::RegisterTestResources();
  ui::CircleProgress circle;
  circle.SetAttribute(L"circlewidth", L"4");
  circle.SetAttribute(L"fgcolor", L"blue");
  circle.SetAttribute(L"gradientcolor", L"green");
  circle.SetValue(100);
  auto surface = PaintAlone(circle, 60, 60);
  // At value 100 the arc closes into a full circle, so both ends of the gradient show: radius 27
  // about (30, 30) gives y 3 and y 57.
  const Ink top = InkIn(*surface, Around(30, 3));
  const Ink bottom = InkIn(*surface, Around(30, 57));
  EXPECT_GT(top.blue, 5 * 255);
  EXPECT_GT(top.blue, 4 * top.green);
  EXPECT_GT(bottom.green, 5 * 255);
  EXPECT_GT(bottom.green, 4 * bottom.blue);
}

TEST(CircleProgressIndicator, TurnsLoadsAndReloads) {
  controls_test::RegisterTestResources();
  const std::wstring path = WriteIndicator();
  struct Case {
    const char* name;
    std::function<void(ui::CircleProgress&)> act;
    bool loaded;
    bool red_on_right;  // where the image's top row went (10 x 6 after a quarter turn)
  };
  const auto load = [path](ui::CircleProgress& c) { c.SetIndicator(path); };
  const Case cases[] = {
      {"clockwise: a quarter turn right", load, true, true},
      {"anticlockwise: three quarters",
       [&](ui::CircleProgress& c) {
         c.SetClockwise(false);
         load(c);
       },
       true, false},
      {"clockwise off after loading: half a turn more",
       [&](ui::CircleProgress& c) {
         load(c);
         c.SetClockwise(false);
       },
       true, false},
      {"the same path again does not turn it again",
       [&](ui::CircleProgress& c) {
         // A second turn would make 180 degrees and a 6 x 10 picture, which the size checks below
         // would catch.
         load(c);
         load(c);
       },
       true, true},
      {"a cache clear drops it; the same path loads it again",
       [&](ui::CircleProgress& c) {
         load(c);
         c.ClearImageCache();
         load(c);
       },
       true, true},
      {"a cache clear alone leaves it unloaded",
       [&](ui::CircleProgress& c) {
         load(c);
         c.ClearImageCache();
       },
       false, false},
      {"no such file: none", [](ui::CircleProgress& c) { c.SetIndicator(L"Z:\\no\\such\\indicator.png"); }, false,
       false},
  };
  for (const Case& c : cases) {
    ui::CircleProgress circle;
    c.act(circle);
    Gdiplus::Bitmap* image = circle.GetIndicator();
    ASSERT_EQ(image != nullptr, c.loaded) << c.name;
    // The cases without an image end here, so their red_on_right is not looked at.
    if (!image) continue;
    ASSERT_EQ(image->GetWidth(), 10u) << c.name;
    ASSERT_EQ(image->GetHeight(), 6u) << c.name;
    // Column 9 is the right edge and column 0 the left. The red row has become one of them, so
    // just one of the two pixels is red.
    EXPECT_EQ(IsRed(image, 9, 3), c.red_on_right) << c.name;
    EXPECT_EQ(IsRed(image, 0, 3), !c.red_on_right) << c.name;
  }
}

TEST(CircleProgressIndicator, TurnsAboutTheCentreWithTheValue) {
  controls_test::RegisterTestResources();
  const std::wstring path = WriteIndicator();
  struct Case {
    const char* name;
    double value;
    RECT green_at;
    RECT none_at;
  };
  // 60 x 60, the indicator 10 x 6 (turned): inset 5, so the arc's top is at y 6.
  const Case cases[] = {
      {"at min: on the top of the arc", 0, RECT{26, 4, 35, 9}, RECT{51, 26, 57, 35}},
      {"a quarter: on the right", 25, RECT{51, 26, 57, 35}, RECT{26, 4, 35, 9}},
  };
  // At value 0 the turned picture is centred on (30, 6), covering x 25 to 35 and y 3 to 9. A
  // quarter of the range carries it 90 degrees round (30, 30) to (54, 30), where its sides swap to
  // 6 x 10: x 51 to 57, y 25 to 35.
  for (const Case& c : cases) {
    ui::CircleProgress circle;
    circle.SetIndicator(path);
    circle.SetValue(c.value);
    auto surface = PaintAlone(circle, 60, 60);
    EXPECT_GT(InkIn(*surface, c.green_at).green, 10 * 255) << c.name;
    EXPECT_EQ(InkIn(*surface, c.none_at).green, 0) << c.name;
  }
}

}  // namespace

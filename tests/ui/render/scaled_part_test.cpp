/*
 * Checks the render layer's own scaling of image parts against GDI+, byte for byte. A generated
 * image is drawn by DrawScaledPart on one context and by GDI+ on a second one prepared in the same
 * way, and the two snapshots must be equal. A further test covers input that DrawScaledPart turns
 * down by returning false.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "render_test_kit.h"
#include "ui/core/image/frame_pixels.h"
#include "ui/render/gdiplus_headers.h"
#include "ui/render/scaled_part.h"
#include "ui/render/surface_graphics.h"

namespace {

using render_test::RenderTest;
using render_test::Snapshot;

// A 20 x 12 image of distinct pixels, premultiplied: opaque, translucent and empty columns.
std::unique_ptr<ui::FramePixels> Image() {
  return ui::FramePixels::Make(20, 12, [](BYTE* bits) {
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 20; ++x) {
        const DWORD alpha = x % 5 == 4 ? 0 : x % 5 == 3 ? 0x60 : 0xFF;
        // Multiplying by alpha / 255 keeps each channel at or below the alpha, as premultiplied
        // pixels require. At x = 3, y = 2 the alpha is 96, so r = 36 * 96 / 255 = 13, g = 40 * 96
        // / 255 = 15 and b = 35 * 96 / 255 = 13.
        const DWORD r = (x * 12) * alpha / 255, g = (y * 20) * alpha / 255, b = ((x + y) * 7 % 256) * alpha / 255;
        reinterpret_cast<DWORD*>(bits)[y * 20 + x] = (alpha << 24) | (r << 16) | (g << 8) | b;
      }
    }
    return true;
  });
}

// The part as GDI+ draws it for the render context: nearest-neighbour, pixel centres, the
// destination moved back by 1/256 of a pixel.
void DrawWithGdiplus(ui::RenderContext_GdiPlus& context, Gdiplus::Image& image, const ui::ImagePart& part,
                     const RECT& paint) {
  RECT bounds;
  // A part wholly outside the paint rectangle leaves the surface as it was.
  if (!IntersectRect(&bounds, &part.dest, &paint)) return;
  ui::SurfaceGraphics graphics(context.GetDC(), context.GetBitmap(), &bounds);
  if (!graphics) return;
  graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  graphics->SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
  graphics->SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  // Decides ties where a pixel centre falls exactly between two source pixels. In the "shrunk"
  // case 12 rows go to 5, and the third row samples at 2.5 * 12 / 5 = 6.0; with the destination
  // moved back it samples at about 6.009, clearly in source row 6.
  const Gdiplus::REAL nudge = 1.0f / 256;
  const Gdiplus::RectF dest(part.dest.left - nudge, part.dest.top - nudge,
                            static_cast<Gdiplus::REAL>(part.dest.right - part.dest.left),
                            static_cast<Gdiplus::REAL>(part.dest.bottom - part.dest.top));
  // UnitPixel makes the source rectangle count in image pixels, whatever resolution the image
  // carries.
  graphics->DrawImage(&image, dest, static_cast<Gdiplus::REAL>(part.source.left),
                      static_cast<Gdiplus::REAL>(part.source.top),
                      static_cast<Gdiplus::REAL>(part.source.right - part.source.left),
                      static_cast<Gdiplus::REAL>(part.source.bottom - part.source.top), Gdiplus::UnitPixel);
}

// Scaled parts are sampled and blended by the render layer itself: the pixels are those GDI+
// draws for the part, for stretches, shrinks, odd ratios, a paint rectangle, clips and a moved
// origin, over an opaque and an empty surface.
TEST_F(RenderTest, ScaledPartsMatchGdiplusDraws) {
  auto image = Image();
  ASSERT_TRUE(image);
  const auto none = [](ui::IRenderContext&) {};
  const struct {
    const char* name;
    RECT dest;
    RECT source;
    RECT paint;
    std::function<void(ui::IRenderContext&)> prepare;
  } cases[] = {
      {"edge stretched along", {2, 3, 118, 9}, {0, 0, 20, 6}, {0, 0, 120, 80}, none},
      {"edge stretched down", {5, 1, 11, 79}, {3, 2, 9, 12}, {0, 0, 120, 80}, none},
      {"3 to 14", {1, 1, 15, 15}, {4, 4, 7, 7}, {0, 0, 120, 80}, none},
      {"3 to 10, 13", {20, 20, 30, 33}, {1, 2, 4, 5}, {0, 0, 120, 80}, none},
      {"3 to 17", {40, 2, 57, 19}, {10, 0, 13, 3}, {0, 0, 120, 80}, none},
      {"shrunk", {60, 40, 67, 45}, {0, 0, 20, 12}, {0, 0, 120, 80}, none},
      {"painted in part", {0, 0, 100, 60}, {0, 0, 20, 12}, {13, 7, 41, 33}, none},
      {"round clip", {0, 0, 110, 70}, {2, 1, 19, 11}, {0, 0, 120, 80},
       [](ui::IRenderContext& c) { c.SetRoundClip(RECT{4, 4, 90, 60}, 15, 11); }},
      {"moved origin", {10, 10, 90, 50}, {0, 0, 20, 12}, {0, 0, 120, 80},
       [](ui::IRenderContext& c) {
         c.OffsetWindowOrg(POINT{-7, 3});
         c.SetClip(RECT{12, 0, 70, 40});
       }},
  };
  for (const auto& c : cases) {
    for (DWORD background : {0xFF204060u, 0u}) {
      SCOPED_TRACE(std::string(c.name) + (background ? " over opaque" : " over empty"));
      auto own = MakeContext(120, 80, background);
      auto gdiplus = MakeContext(120, 80, background);
      // Both contexts need the same clip and origin, or the comparison would measure the set-up
      // instead of the scaling.
      c.prepare(*own);
      c.prepare(*gdiplus);
      const ui::ImagePart part{c.dest, c.source};
      ASSERT_TRUE(ui::DrawScaledPart(own->GetDC(), own->GetBitmap(), image->dib(), part, c.paint));
      DrawWithGdiplus(*gdiplus, *image->bitmap(), part, c.paint);
      const testing_support::PixelImage a = Snapshot(*own), b = Snapshot(*gdiplus);
      int differing = 0;
      // Each mismatch adds 1, so a failure reports one total instead of a message for each of the
      // 120 * 80 * 4 = 38400 channels.
      for (size_t i = 0; i < a.bgra.size(); ++i) differing += a.bgra[i] != b.bgra[i];
      EXPECT_EQ(differing, 0) << "channels that differ";
    }
  }
}

TEST_F(RenderTest, ScaledPartsNeedA32BitDibSection) {
  auto context = MakeContext(20, 20, 0xFF000000u);
  const ui::ImagePart part{{0, 0, 10, 10}, {0, 0, 2, 2}};
  EXPECT_FALSE(ui::DrawScaledPart(context->GetDC(), context->GetBitmap(), nullptr, part, RECT{0, 0, 20, 20}));
  // It has 32 bits a pixel and holds the 2 x 2 source, so what rules it out is that CreateBitmap
  // makes a device-dependent bitmap, not a DIB section.
  HBITMAP device_dependent = CreateBitmap(4, 4, 1, 32, nullptr);
  EXPECT_FALSE(ui::DrawScaledPart(context->GetDC(), context->GetBitmap(), device_dependent, part, RECT{0, 0, 20, 20}));
  DeleteObject(device_dependent);
  auto image = Image();
  // The bitmap itself is acceptable this time; the source spans x from 15 to 25 while the image is
  // 20 wide.
  const ui::ImagePart outside{{0, 0, 10, 10}, {15, 0, 25, 4}};
  EXPECT_FALSE(ui::DrawScaledPart(context->GetDC(), context->GetBitmap(), image->dib(), outside, RECT{0, 0, 20, 20}))
      << "a source past the image's edge";
}

}  // namespace

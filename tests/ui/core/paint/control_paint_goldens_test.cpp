#include <gtest/gtest.h>

#include "paint_test_kit.h"
#include "ui/core/animation/control_animations.h"
#include "ui/core/global_resources.h"
#include "ui/render/render_context_gdiplus.h"

namespace paint_test {
namespace {

// Real painting into the render context's surface, compared with goldens made here.
class ControlPaintGoldensTest : public PaintTest {
 protected:
  ControlPaintGoldensTest() {
    // Translucent controls paint through a surface from the render factory.
    ui::GlobalResources::CreateRenderFactory();
    surface_.Resize(72, 24);
    surface_.DrawColor(RECT{0, 0, 72, 24}, 0xFFE0E0E0, 255);
  }
  ~ControlPaintGoldensTest() override { ui::GlobalResources::ReleaseRenderFactory(); }

  // A 9 x 9 frame: a 3-pixel dark red rim with see-through corner pixels around a cyan middle.
  std::wstring WriteFrame() {
    testing_support::PixelImage image;
    image.width = image.height = 9;
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 9; ++x) {
        const bool corner = (x == 0 || x == 8) && (y == 0 || y == 8);
        const bool rim = x < 3 || x > 5 || y < 3 || y > 5;
        const uint32_t bgra = corner ? 0x00000000 : rim ? 0xFF800000 : 0xFF00FFFF;
        for (int shift = 0; shift < 32; shift += 8) image.bgra.push_back(static_cast<uint8_t>(bgra >> shift));
      }
    }
    const std::wstring path = dir_.Join(L"frame.png");
    EXPECT_TRUE(testing_support::SavePng(path, image));
    return path;
  }

  ui::RenderContext_GdiPlus surface_;
};

TEST_F(ControlPaintGoldensTest, NineGridBackgroundHotCrossFadeAndTranslucentControl) {
  // A nine-grid background with corners kept and a one-pixel border over it.
  auto framed = MakeControl(RECT{2, 2, 22, 22});
  framed->SetBkImage(ImageString(WriteFrame(), L"corner='3,3,3,3'"));
  framed->SetBorderColor(L"line");
  framed->SetBorderSizes(RECT{0, 0, 0, 1});

  // Halfway through the hot fade from red to blue.
  auto fading = MakeControl(RECT{26, 2, 46, 22});
  fading->GetAnimationManager().SetFadeHot(true);
  fading->SetStateImage(ui::kStateImageBk, ui::kControlStateNormal, ImageString(WritePng(L"red.png", 4, 4, 0xFFFF0000)));
  fading->SetStateImage(ui::kStateImageBk, ui::kControlStateHot, ImageString(WritePng(L"blue.png", 4, 4, 0xFF0000FF)));
  fading->SetState(ui::kControlStateHot);
  fading->SetHotAlpha(128);

  // A red control with a rounded dark border, blended at half opacity through its surface.
  auto translucent = MakeControl(RECT{50, 2, 70, 22});
  translucent->SetBkColor(L"line");
  translucent->SetBorderColor(L"opaque");
  translucent->SetBorderSize(2);
  translucent->SetBorderRound(SIZE{6, 6});
  translucent->SetAlpha(128);

  for (auto* control : {framed.get(), fading.get(), translucent.get()}) control->AlphaPaint(&surface_, RECT{0, 0, 72, 24});
  EXPECT_TRUE(testing_support::MatchesGolden(L"tests\\ui\\core\\paint\\goldens\\controls.png", Pixels(surface_)));
}

}  // namespace
}  // namespace paint_test

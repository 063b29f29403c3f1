/*
 * Tests the GDI+ render context by drawing on small surfaces and reading the pixels back. Expected
 * values are either literals worked out by hand or a reference that the test draws or measures
 * itself with plain GDI+. Tests built on RenderTest take contexts from MakeContext or construct
 * one directly, and Snapshot, PixelAt and InkBounds turn the surface into values to compare. Where
 * two pictures are compared, both contexts need the same size, background and preparation, or the
 * difference says nothing about the drawing. The colour arithmetic and the ellipsis code are also
 * called directly, without going through a context's drawing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "render_test_kit.h"
#include "ui/core/dpi_scaler.h"
#include "ui/core/global_resources.h"
#include "ui/render/color_math.h"
#include "ui/render/gdiplus_headers.h"
#include "ui/render/round_rect_path.h"
#include "ui/render/surface_graphics.h"
#include "ui/render/text/ellipsis.h"
#include "ui/render/text/string_format.h"

namespace {

using render_test::InkBounds;
using render_test::PixelAt;
using render_test::Snapshot;
using render_test::RenderTest;

// Resize answers whether a new surface was made, not whether the call succeeded: it returns false
// both for an unchanged size and for 0 x 0.
TEST_F(RenderTest, ResizeMakesASurfaceOnlyWhenTheSizeChanges) {
  ui::RenderContext_GdiPlus context;
  // A new context already has a device context, but no pixels until the first Resize.
  EXPECT_NE(context.GetDC(), nullptr);
  EXPECT_EQ(context.GetBits(), nullptr);
  ASSERT_TRUE(context.Resize(8, 4));
  context.DrawColor(RECT{0, 0, 8, 4}, 0xFF336699u);
  EXPECT_FALSE(context.Resize(8, 4)) << "same size";
  EXPECT_EQ(PixelAt(context, 7, 3), 0xFF336699u) << "pixels kept";

  // A zero size drops the surface: the bits become null, the width 0, and there is no bitmap left
  // to detach.
  EXPECT_FALSE(context.Resize(0, 0));
  EXPECT_EQ(context.GetBits(), nullptr);
  EXPECT_EQ(context.GetWidth(), 0);
  EXPECT_EQ(context.DetachBitmap(), nullptr);
  // Drawing without a surface does nothing.
  context.DrawColor(RECT{0, 0, 8, 4}, 0xFF000000u);
  context.DrawText(RECT{0, 0, 8, 4}, L"x", 0xFF000000u, L"", 0);
  // Having been emptied does not end the context's use; the next real size gives it a surface
  // again.
  EXPECT_TRUE(context.Resize(3, 3));
}

TEST_F(RenderTest, BottomUpSurfacesDrawRightSideUp) {
  ui::RenderContext_GdiPlus context;
  // The third argument false asks for bottom-up storage; drawing coordinates still count from the
  // top.
  ASSERT_TRUE(context.Resize(4, 4, false));
  context.Clear();
  context.DrawColor(RECT{0, 0, 4, 1}, 0xFF00FF00u);  // the top row
  // GDI may batch its calls, so the batch must be flushed before the bits are read through a raw
  // pointer.
  GdiFlush();
  const DWORD* stored = reinterpret_cast<const DWORD*>(context.GetBits());
  // Rows are 4 pixels long, so index 3 * 4 = 12 starts the last stored row, which is the top row
  // on screen. Index 0 is the bottom row, which was cleared and not drawn on.
  EXPECT_EQ(stored[3 * 4], 0xFF00FF00u) << "bottom-up: the top row is stored last";
  EXPECT_EQ(stored[0], 0u);
}

TEST_F(RenderTest, CloneCopiesAndDetachHandsOver) {
  auto context = MakeContext(6, 5, 0xFF102030u);
  std::unique_ptr<ui::IRenderContext> copy;
  context->Clone(copy);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetWidth(), 6);
  EXPECT_EQ(copy->GetHeight(), 5);
  // (5, 4) is the last pixel of a 6 x 5 surface, so a copy that stopped early would show here.
  EXPECT_EQ(PixelAt(*copy, 5, 4), 0xFF102030u);

  // Detaching passes the bitmap to the caller, who must delete it. The context forgets its size as
  // well, which is why a Resize to the same 6 x 5 below counts as a change and returns true.
  HBITMAP detached = context->DetachBitmap();
  ASSERT_NE(detached, nullptr);
  EXPECT_EQ(context->GetBits(), nullptr);
  EXPECT_EQ(context->GetWidth(), 0);
  DeleteObject(detached);
  EXPECT_TRUE(context->Resize(6, 5)) << "a detached context takes a new surface";
}

TEST(ColorMath, FillAndTextAlpha) {
  // Fading scales the alpha byte alone and leaves the colour bytes as they are: 0x80 faded by 128
  // is 128 * 128 / 255 = 64, or 0x40. A colour with alpha 0 keeps alpha 0 at any fade.
  const struct {
    DWORD argb;
    BYTE alpha;
    DWORD filled;
  } fills[] = {{0xFF000000u, 128, 0x80000000u}, {0xFF123456u, 255, 0xFF123456u}, {0x80FFFFFFu, 128, 0x40FFFFFFu},
               {0x00FFFFFFu, 200, 0x00FFFFFFu}};
  for (const auto& c : fills) EXPECT_EQ(ui::FadeColor(c.argb, c.alpha), c.filled) << std::hex << c.argb;

  // Text alpha is scaled in the same way, 64 * 100 / 255 = 25 for the last row, but full opacity
  // is held at 254 instead of 255.
  const struct {
    DWORD argb;
    BYTE fade;
    BYTE alpha;
  } texts[] = {{0xFF000000u, 255, 254}, {0xFF000000u, 0, 0}, {0x80000000u, 255, 128}, {0xFF000000u, 128, 128},
               {0x40000000u, 100, 25}};
  // The fade is cast to int because a BYTE would be streamed as a character.
  for (const auto& c : texts) EXPECT_EQ(ui::TextAlpha(c.argb, c.fade), c.alpha) << std::hex << c.argb << " " << int(c.fade);
}

TEST_F(RenderTest, DrawColorKeepsPartialAlpha) {
  auto context = MakeContext(4, 4);
  // Over an empty surface the faded fill leaves its own alpha, 255 * 128 / 255 = 128, instead of
  // becoming opaque.
  context->DrawColor(RECT{0, 0, 2, 4}, 0xFF000000u, 128);
  context->DrawColor(RECT{2, 0, 4, 4}, 0xFFFF0000u, 255);
  EXPECT_EQ(PixelAt(*context, 0, 0), 0x80000000u);
  EXPECT_EQ(PixelAt(*context, 3, 3), 0xFFFF0000u);

  // Half white over the half black from above: the alpha becomes 128 + 128 * 127 / 255, about 192
  // or 0xC0, with one step allowed for rounding.
  ui::GlobalResources::AddColor(L"test_half_white", 0x80FFFFFFu);
  context->DrawColor(RECT{0, 0, 1, 1}, std::wstring(L"test_half_white"));
  EXPECT_NEAR(static_cast<int>(PixelAt(*context, 0, 0) >> 24), 0xC0, 1) << "half white over half black";
  // (1, 1) lies outside the one-pixel fill above, so it still holds the half black and serves as
  // the value that the two nameless fills must not change.
  const DWORD before = PixelAt(*context, 1, 1);
  context->DrawColor(RECT{0, 0, 4, 4}, std::wstring());
  context->DrawColor(RECT{0, 0, 4, 4}, std::wstring(L"no_such_colour"));
  EXPECT_EQ(PixelAt(*context, 1, 1), before) << "an empty or unknown name draws nothing visible";
}

// Colour fills write the pixels directly; they cover exactly what a GDI+ fill covers, clips and a
// moved origin included, and give those pixels GDI+'s colour: an opaque colour exactly, a
// translucent one blended over what was there (opaque, half transparent or empty) within a
// step of rounding.
TEST_F(RenderTest, ColourFillsMatchGdiplusFills) {
  // The same preparation runs on both contexts. The last field says whether the case should leave
  // any ink, which a comparison of the two pictures alone could not tell.
  struct Case {
    const char* name;
    std::function<void(ui::IRenderContext&)> prepare;
    RECT rect;
    bool fills;
  };
  const Case cases[] = {
      {"plain", [](ui::IRenderContext&) {}, {3, 4, 25, 20}, true},
      {"clipped", [](ui::IRenderContext& c) { c.SetClip(RECT{10, 0, 30, 12}); }, {3, 4, 25, 20}, true},
      {"round clip", [](ui::IRenderContext& c) { c.SetRoundClip(RECT{2, 2, 34, 26}, 11, 9); }, {0, 0, 40, 30}, true},
      {"moved origin and clip",
       [](ui::IRenderContext& c) {
         // An origin of (-3, -5) shifts drawing by (+3, +5). The clip then covers 3..23 by 5..17
         // on the surface and the rectangle starts at (4, 6), so the fill shows on 4..23 by 6..17.
         c.OffsetWindowOrg(POINT{-3, -5});
         c.SetClip(RECT{0, 0, 20, 12});
       },
       {1, 1, 30, 30}, true},
      {"partly off the surface", [](ui::IRenderContext&) {}, {-5, 20, 50, 40}, true},
      {"empty", [](ui::IRenderContext&) {}, {10, 10, 10, 20}, false},
      {"reversed", [](ui::IRenderContext&) {}, {20, 10, 10, 20}, false},
  };
  // The tolerance is the largest difference allowed in any one channel: none for the opaque
  // colour, one step for the blended ones.
  const struct {
    DWORD argb;
    int tolerance;
  } colours[] = {{0xFF3070C0u, 0}, {0xB30A0D12u, 1}, {0x8020A0E0u, 1}, {0x30FFFFFFu, 1}};
  const DWORD backgrounds[] = {0xFF101010u, 0x80406080u, 0};
  for (const Case& c : cases) {
    for (const auto& colour : colours) {
      for (DWORD background : backgrounds) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(colour.argb) + " over " + std::to_string(background));
        auto fast = MakeContext(40, 30, background);
        auto gdiplus = MakeContext(40, 30, background);
        // The background is read back rather than taken from the list, so that the ink check below
        // compares with the pixel as the surface stores it.
        const DWORD before = PixelAt(*fast, 0, 0);
        c.prepare(*fast);
        c.prepare(*gdiplus);
        fast->DrawColor(c.rect, colour.argb);
        {
          // The enclosing block ends the life of this object before the snapshots are taken. If it
          // tests false nothing is drawn, and the reference keeps its plain background.
          ui::SurfaceGraphics graphics(gdiplus->GetDC(), gdiplus->GetBitmap(), &c.rect);
          Gdiplus::SolidBrush brush{Gdiplus::Color(colour.argb)};
          if (graphics) {
            // GDI+ takes a width and a height, not a right and bottom edge; the reversed case
            // therefore hands it a width of 10 - 20 = -10.
            graphics->FillRectangle(&brush, Gdiplus::Rect(c.rect.left, c.rect.top, c.rect.right - c.rect.left,
                                                          c.rect.bottom - c.rect.top));
          }
        }
        const testing_support::PixelImage a = Snapshot(*fast), b = Snapshot(*gdiplus);
        int worst = 0;
        // Keeps the largest difference over all channels, alpha included. The index runs over the
        // first picture only, which relies on both surfaces being 40 x 30.
        for (size_t i = 0; i < a.bgra.size(); ++i) worst = std::max(worst, std::abs(a.bgra[i] - b.bgra[i]));
        EXPECT_LE(worst, colour.tolerance);
        // Two blank pictures would match as well, so this separately proves that the fill left
        // ink, or for the empty and reversed rectangles that it left none.
        const RECT ink = InkBounds(*fast, before);
        EXPECT_EQ(IsRectEmpty(&ink) == FALSE, c.fills);
      }
    }
  }
}

// A window-sized outline is drawn band by band along its sides; its pixels are those of one
// GDI+ draw over the whole surface, translucent, clipped and with a moved origin too.
TEST_F(RenderTest, OutlinesDrawnInBandsMatchOneGdiplusDraw) {
  // A round of {0, 0} selects the square outline, both in the context and in the reference.
  struct Case {
    const char* name;
    std::function<void(ui::IRenderContext&)> prepare;
    RECT rect;
    SIZE round;
    int width;
    DWORD argb;
  };
  const auto none = [](ui::IRenderContext&) {};
  const Case cases[] = {
      {"hairline, round 3, translucent", none, {14, 14, 306, 226}, {3, 3}, 1, 0x24FFFFFFu},
      {"round 12, two pixels", none, {5, 6, 310, 230}, {12, 20}, 2, 0xFFC00000u},
      {"large corners", none, {8, 8, 312, 232}, {40, 60}, 1, 0xC0FFFFFFu},
      {"square, three pixels, translucent", none, {10, 10, 300, 220}, {0, 0}, 3, 0x80336699u},
      {"too small for bands", none, {20, 20, 34, 30}, {8, 8}, 2, 0xFF00A000u},
      {"small: drawn as one", none, {20, 20, 140, 140}, {4, 4}, 1, 0x80FFFFFFu},
      {"partly off the surface", none, {-4, 10, 250, 260}, {6, 6}, 1, 0xFFFFFFFFu},
      {"clipped and moved",
       [](ui::IRenderContext& c) {
         // On the surface the clip covers 7..207 by 5..155 while the outline spans 11..297 by
         // 9..215, so the right and bottom sides are cut away and the left and top ones are cut
         // short.
         c.OffsetWindowOrg(POINT{-7, -5});
         c.SetClip(RECT{0, 0, 200, 150});
       },
       {4, 4, 290, 210}, {5, 5}, 1, 0x60FFE0A0u},
      {"round clip", [](ui::IRenderContext& c) { c.SetRoundClip(RECT{14, 14, 306, 226}, 3, 3); },
       {14, 14, 306, 226}, {3, 3}, 1, 0x24FFFFFFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto banded = MakeContext(320, 240, 0xFF202830u);
    auto whole = MakeContext(320, 240, 0xFF202830u);
    c.prepare(*banded);
    c.prepare(*whole);
    // Either corner size above zero is enough to take the rounded path; the reference below uses
    // the same condition, so both sides draw the same figure.
    if (c.round.cx > 0 || c.round.cy > 0) {
      banded->DrawRoundRect(c.rect, c.round, c.width, c.argb);
    } else {
      banded->DrawRect(c.rect, c.width, c.argb);
    }
    {
      ui::SurfaceGraphics graphics(whole->GetDC(), whole->GetBitmap());
      ASSERT_TRUE(graphics);
      Gdiplus::Pen pen(Gdiplus::Color(c.argb), static_cast<Gdiplus::REAL>(c.width));
      if (c.round.cx > 0 || c.round.cy > 0) {
        Gdiplus::GraphicsPath path;
        // The reference builds its figure with the helper from round_rect_path.h, so the
        // comparison concerns how the outline is painted, not the shape of its corners.
        ui::AddRoundRectFigure(path, c.rect, c.round);
        // Only the rounded figure asks for anti-aliasing; the square one is drawn in the mode the
        // graphics object came with.
        graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics->DrawPath(&pen, &path);
      } else {
        graphics->DrawRectangle(&pen, Gdiplus::Rect(c.rect.left, c.rect.top, c.rect.right - c.rect.left,
                                                    c.rect.bottom - c.rect.top));
      }
    }
    const testing_support::PixelImage a = Snapshot(*banded), b = Snapshot(*whole);
    size_t differing = 0;
    // No tolerance here, unlike the fills: a single channel off by one step fails. A translucent
    // pen makes overlapping bands visible, because pixels painted twice would come out stronger.
    for (size_t i = 0; i < a.bgra.size() && i < b.bgra.size(); ++i) differing += a.bgra[i] != b.bgra[i];
    EXPECT_EQ(differing, 0u);
    // Guards against both pictures being blank, which would also count as no difference.
    const RECT ink = InkBounds(*banded, 0xFF202830u);
    EXPECT_FALSE(IsRectEmpty(&ink)) << "the outline was drawn";
  }
}

TEST_F(RenderTest, ClipsNestAndFollowTheOrigin) {
  auto context = MakeContext(20, 20);
  context->SetClip(RECT{0, 0, 10, 10});
  // A second clip narrows the first: 0..10 and 5..15 share 5..10, and the fill of the whole
  // surface lands there. The right edge of the ink is exclusive, hence 10.
  context->SetClip(RECT{5, 5, 15, 15});
  context->DrawColor(RECT{0, 0, 20, 20}, 0xFF0000FFu);
  EXPECT_EQ(InkBounds(*context, 0).left, 5);
  EXPECT_EQ(InkBounds(*context, 0).right, 10) << "inside both clips only";
  // Each ClearClip takes off one level. The green fill then covers 0..10 including the blue
  // square, so the ink bounds show the outer clip.
  context->ClearClip();
  context->DrawColor(RECT{0, 0, 20, 20}, 0xFF00FF00u);
  RECT ink = InkBounds(*context, 0);
  EXPECT_EQ(ink.right, 10) << "one clear leaves the outer clip";
  EXPECT_EQ(ink.bottom, 10);
  context->ClearClip();

  // A clip set under a moved origin is in the same coordinates as the drawing.
  context->Clear();
  // The call returns the previous origin, which is kept to be put back afterwards.
  const POINT old = context->OffsetWindowOrg(POINT{-4, -4});
  EXPECT_EQ(old.x, 0);
  EXPECT_EQ(context->GetWindowOrg().x, -4);
  // With the origin at (-4, -4) this clip lies on 4..7 of the surface, and those are the bounds
  // expected below.
  context->SetClip(RECT{0, 0, 3, 3});
  context->DrawColor(RECT{0, 0, 10, 10}, 0xFFFF0000u);
  context->ClearClip();
  context->SetWindowOrg(old);
  ink = InkBounds(*context, 0);
  EXPECT_EQ(ink.left, 4);
  EXPECT_EQ(ink.top, 4);
  EXPECT_EQ(ink.right, 7);

  // Save and Restore return to the saved level, clips pushed since included.
  context->Clear();
  context->Save();
  context->SetClip(RECT{0, 0, 1, 1});
  context->SetRoundClip(RECT{0, 0, 1, 1}, 2, 2);
  // Neither clip was cleared by hand. If Restore left one of them in place, the fill would not
  // reach the far corner (19, 19).
  context->Restore();
  context->DrawColor(RECT{0, 0, 20, 20}, 0xFF000000u);
  EXPECT_EQ(PixelAt(*context, 19, 19), 0xFF000000u);
}

TEST_F(RenderTest, RoundClipCutsTheCorners) {
  auto context = MakeContext(20, 20);
  // The corner pixel must stay empty while the middle of the top edge, which lies between two
  // rounded corners, is filled; a clip that merely shrank would fail the latter.
  context->SetRoundClip(RECT{0, 0, 19, 19}, 10, 10);
  context->DrawColor(RECT{0, 0, 20, 20}, 0xFF000000u);
  context->ClearClip();
  EXPECT_EQ(PixelAt(*context, 0, 0), 0u);
  EXPECT_EQ(PixelAt(*context, 10, 10), 0xFF000000u);
  EXPECT_EQ(PixelAt(*context, 10, 0), 0xFF000000u);
}

// A 4 x 4 GDI bitmap of black pixels whose alpha bytes are 0: a copy shows black, a blend with
// per-pixel alpha shows nothing.
HBITMAP BlackBitmapWithoutAlpha(HDC dc) {
  BITMAPINFO info = {};
  // The negative height makes the rows run top-down. With 32 bits per pixel the rows need no
  // padding, so the 16 values below cover the whole bitmap.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, -4, 1, 32, BI_RGB};
  void* bits = nullptr;
  // The caller owns the returned bitmap and has to delete it.
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  for (int i = 0; i < 16; ++i) static_cast<DWORD*>(bits)[i] = 0;
  return bitmap;
}

TEST_F(RenderTest, GdiImagePartsBlendOrCopyByTheRule) {
  auto context = MakeContext(16, 16, 0xFFFFFFFFu);
  HBITMAP black = BlackBitmapWithoutAlpha(context->GetDC());
  const RECT source = {0, 0, 4, 4};
  const RECT none = {0, 0, 0, 0};
  // Same size, no alpha, fade 255: still blended, so the zero alpha bytes leave the white.
  context->DrawImage(RECT{0, 0, 16, 16}, black, false, RECT{0, 0, 4, 4}, source, none);
  // With alpha 0 and black colour bytes, a blend adds nothing and takes nothing away, so white
  // remaining here proves a blend, where a copy would have left black.
  EXPECT_EQ(PixelAt(*context, 1, 1), 0xFFFFFFFFu);
  // A stretch without alpha and fade 255 is a plain copy.
  context->DrawImage(RECT{0, 0, 16, 16}, black, false, RECT{8, 8, 16, 16}, source, none);
  // Only the colour bytes are compared, since the alpha after a plain copy is not the point of
  // this check.
  EXPECT_EQ(PixelAt(*context, 12, 12) & 0x00FFFFFFu, 0u);
  // Render-transparent contexts always blend.
  context->SetRenderTransparent(true);
  // This stretches 4 x 4 to 8 x 8 just like the copy above; the flag alone turns it into a blend.
  context->DrawImage(RECT{0, 0, 16, 16}, black, false, RECT{0, 8, 8, 16}, source, none);
  EXPECT_EQ(PixelAt(*context, 4, 12), 0xFFFFFFFFu);
  // The call is given false and returns true, the state set before. It must be switched back here,
  // because the next check expects a copy again.
  EXPECT_TRUE(context->SetRenderTransparent(false));
  // A part reaching past the paint rectangle is cut at its edge.
  context->DrawImage(RECT{8, 0, 10, 2}, black, false, RECT{8, 0, 16, 8}, source, none);
  // The image would cover 8..16 by 0..8, but the paint rectangle ends at x = 10 and y = 2. (9, 1)
  // is the last pixel inside; its neighbours to the right and below must stay white.
  EXPECT_EQ(PixelAt(*context, 9, 1) & 0x00FFFFFFu, 0u);
  EXPECT_EQ(PixelAt(*context, 10, 1), 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(*context, 9, 2), 0xFFFFFFFFu);
  // Null bitmap and a destination outside the paint rectangle draw nothing.
  context->DrawImage(RECT{0, 0, 16, 16}, nullptr, false, RECT{0, 0, 16, 16}, source, none);
  context->DrawImage(RECT{0, 0, 4, 4}, black, false, RECT{8, 0, 16, 8}, source, none);
  EXPECT_EQ(PixelAt(*context, 12, 4), 0xFFFFFFFFu);
  DeleteObject(black);
}

TEST_F(RenderTest, ColorMatrixFadeScalesAlpha) {
  auto context = MakeContext(10, 10);
  Gdiplus::Bitmap image(2, 2, PixelFormat32bppARGB);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) image.SetPixel(x, y, Gdiplus::Color(255, 0, 0, 255));
  const RECT none = {0, 0, 0, 0};
  context->DrawImageWithColorMatrix(RECT{0, 0, 10, 10}, &image, RECT{0, 0, 2, 2}, RECT{0, 0, 2, 2}, none, 255);
  // Fade 128 gives alpha 255 * 128 / 255 = 128. The surface holds premultiplied colour, so the
  // blue byte drops to about 128 too instead of staying 255.
  context->DrawImageWithColorMatrix(RECT{0, 0, 10, 10}, &image, RECT{4, 4, 6, 6}, RECT{0, 0, 2, 2}, none, 128);
  EXPECT_EQ(PixelAt(*context, 1, 1), 0xFF0000FFu);
  const DWORD faded = PixelAt(*context, 5, 5);
  EXPECT_NEAR(static_cast<int>(faded >> 24), 128, 1);
  EXPECT_NEAR(static_cast<int>(faded & 0xFF), 128, 1) << "premultiplied blue";
  context->DrawImageWithColorMatrix(RECT{0, 0, 10, 10}, nullptr, RECT{0, 0, 10, 10}, RECT{0, 0, 2, 2}, none);
  // (8, 8) is inside the destination of the null image and outside both earlier ones, so any ink
  // here would come from the null call.
  EXPECT_EQ(PixelAt(*context, 8, 8), 0u);
}

TEST_F(RenderTest, DpiScaledCornersAreWiderInTheDestination) {
  // At 150 percent a 2-pixel source corner becomes 2 * 1.5 = 3 pixels wide. On the 40-pixel
  // surface the left corner takes 0..2, the middle 3..36 and the right corner 37..39, and the
  // checks sample both sides of each border.
  ui::DpiScaler::Instance().SetForTesting(150, true);
  auto context = MakeContext(40, 10);
  // A 10 x 2 image: 2 red columns left, 2 blue columns right, green between.
  Gdiplus::Bitmap image(10, 2, PixelFormat32bppARGB);
  for (int x = 0; x < 10; ++x) {
    const Gdiplus::Color color = x < 2 ? Gdiplus::Color(255, 255, 0, 0)
                                       : (x >= 8 ? Gdiplus::Color(255, 0, 0, 255) : Gdiplus::Color(255, 0, 255, 0));
    image.SetPixel(x, 0, color);
    // Both rows get the same colour, so stretching 2 rows to 10 cannot mix colours vertically.
    image.SetPixel(x, 1, color);
  }
  context->DrawImageWithColorMatrix(RECT{0, 0, 40, 10}, &image, RECT{0, 0, 40, 10}, RECT{0, 0, 10, 2},
                                    RECT{2, 0, 2, 0});
  EXPECT_EQ(PixelAt(*context, 2, 5), 0xFFFF0000u) << "left corner 3 px wide";
  EXPECT_EQ(PixelAt(*context, 3, 5), 0xFF00FF00u);
  EXPECT_EQ(PixelAt(*context, 36, 5), 0xFF00FF00u);
  EXPECT_EQ(PixelAt(*context, 37, 5), 0xFF0000FFu) << "right corner 3 px wide";
}

TEST_F(RenderTest, TextDrawnAlmostOpaqueAndEmptyTextNotAtAll) {
  auto context = MakeContext(60, 30);
  context->DrawText(RECT{0, 0, 60, 30}, L"", 0xFF000000u, render_test::kLatinFont, 0);
  EXPECT_EQ(InkBounds(*context, 0).right, 0);
  context->DrawText(RECT{0, 0, 60, 30}, L"\u2588\u2588", 0xFF000000u, render_test::kLatinFont, 0);
  // A full block glyph has pixels that are completely covered, so the strongest alpha found is the
  // alpha of the text itself and not that of a soft edge.
  int strongest = 0;
  const auto image = render_test::Snapshot(*context);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) strongest = std::max<int>(strongest, image.At(x, y) >> 24);
  EXPECT_EQ(strongest, 254);

  context->Clear();
  // The last argument is the fade; at 0 even an opaque colour leaves no ink.
  context->DrawText(RECT{0, 0, 60, 30}, L"\u2588", 0xFF000000u, render_test::kLatinFont, 0, 0);
  EXPECT_EQ(InkBounds(*context, 0).right, 0) << "fade 0";
  context->DrawText(RECT{0, 0, 60, 30}, L"x", 0xFF000000u, L"no_such_font", 0);
  EXPECT_EQ(InkBounds(*context, 0).right, 0);
}

TEST_F(RenderTest, MeasureTextAddsAPixelAndKnowsMissingFonts) {
  ui::RenderContext_GdiPlus context;  // measuring needs no surface
  // An unknown font gives an empty box, and the added pixel makes it 1 x 1 rather than 0 x 0.
  const RECT missing = context.MeasureText(L"abc", L"no_such_font", 0);
  EXPECT_EQ(missing.right, 1);
  EXPECT_EQ(missing.bottom, 1);

  Gdiplus::Graphics graphics(context.GetDC());
  Gdiplus::RectF box;
  graphics.MeasureString(L"Launcher", 8, ui::GlobalResources::GetFont(render_test::kLatinFont)->gdiplus_font,
                         Gdiplus::RectF(0, 0, 0, 0), Gdiplus::StringFormat::GenericTypographic(), &box);
  const RECT measured = context.MeasureText(L"Launcher", render_test::kLatinFont, 0);
  // The pixel is added before the cast cuts off the fraction: a box of 52.3 would give 53.
  EXPECT_EQ(measured.right, static_cast<LONG>(box.X + box.Width + 1));
  EXPECT_EQ(measured.bottom, static_cast<LONG>(box.Y + box.Height + 1));
  // A font that failed to load would measure 1, so this makes sure that real text was measured.
  EXPECT_GT(measured.right, 40);

  // Bounded by a width, the text wraps into more lines; single-line it does not.
  const RECT wrapped = context.MeasureText(L"one two three four", render_test::kLatinFont, 0, 50);
  const RECT single = context.MeasureText(L"one two three four", render_test::kLatinFont, DT_SINGLELINE, 50);
  EXPECT_GT(wrapped.bottom, single.bottom);
}

// A text of tens of thousands of lines or of megabytes is measured and drawn by its start, as
// much of it as any window shows: GDI+ measures in a time that grows with the square of the lines.
TEST_F(RenderTest, LongTextsAreLaidOutByTheirStart) {
  auto context = MakeContext(300, 200);
  std::wstring lines, start;
  for (int i = 0; i < 50000; ++i) lines += L"READY\n";
  for (int i = 0; i < 255; ++i) start += L"READY\n";
  // The last line has no line break, so the start holds exactly 256 lines. That is 255 * 6 + 5 =
  // 1535 characters, far below the 16384 of the other cases, so here the number of lines sets the
  // limit.
  start += L"READY";
  const std::wstring words(5 * 1024 * 1024, L'W');
  const struct {
    const char* what;
    std::wstring text;
    std::wstring start;
    UINT style;
  } cases[] = {
      {"lines", lines, start, 0},
      {"lines, ellipsis", lines, start, DT_END_ELLIPSIS},
      {"megabytes, one line", words, words.substr(0, 16384), DT_SINGLELINE | DT_END_ELLIPSIS},
      {"megabytes, wrapped", words, words.substr(0, 16384), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int width : {-1, 200}) {
      const RECT whole = context->MeasureText(c.text, render_test::kLatinFont, c.style, width);
      const RECT part = context->MeasureText(c.start, render_test::kLatinFont, c.style, width);
      EXPECT_EQ(whole.right, part.right);
      EXPECT_EQ(whole.bottom, part.bottom);
    }
    context->DrawText(RECT{0, 0, 300, 200}, c.text, 0xFF000000u, render_test::kLatinFont, c.style);
    const testing_support::PixelImage drawn = Snapshot(*context);
    // Both drawings use one context, so it must be emptied in between, or the second would be
    // blended over the first.
    context->Clear();
    context->DrawText(RECT{0, 0, 300, 200}, c.start, 0xFF000000u, render_test::kLatinFont, c.style);
    EXPECT_EQ(drawn.bgra, Snapshot(*context).bgra);
    context->Clear();
  }
}

TEST_F(RenderTest, EllipsisCutsTheTextToFit) {
  auto context = MakeContext(80, 40);
  Gdiplus::Graphics graphics(context->GetDC());
  Gdiplus::Font* font = ui::GlobalResources::GetFont(render_test::kLatinFont)->gdiplus_font;
  auto single = ui::MakeDrawFormat(DT_SINGLELINE | DT_END_ELLIPSIS, false);
  // Measures without a bounding box, in the same font and format as the cut, so the widths can be
  // compared with the room given to FitWithEllipsis.
  auto measure = [&](const std::wstring& text) {
    Gdiplus::RectF box;
    graphics.MeasureString(text.c_str(), static_cast<INT>(text.size()), font, Gdiplus::RectF(0, 0, 0, 0),
                            single.get(), &box);
    return box.Width;
  };
  const Gdiplus::RectF narrow(0, 0, 60, 20);
  const std::wstring title = L"A long title that cannot fit";
  const std::wstring cut = ui::FitWithEllipsis(graphics, title, *font, *single, narrow);
  // Must stop the test on failure: the check of the character before the ellipsis reads index size
  // - 2.
  ASSERT_GE(cut.size(), 2u);
  EXPECT_EQ(cut.back(), L'\u2026');
  EXPECT_EQ(title.compare(0, cut.size() - 1, cut, 0, cut.size() - 1), 0) << "a prefix of the text";
  EXPECT_NE(cut[cut.size() - 2], L' ') << "no blank before the ellipsis";
  EXPECT_LE(measure(cut), 60.5f);
  // The cut keeps size - 1 characters plus the ellipsis; taking size characters of the title gives
  // the next longer candidate, which must no longer fit into 60.
  const std::wstring one_more = title.substr(0, cut.size()) + L"\u2026";
  EXPECT_GT(measure(one_more), 60.0f) << "the longest prefix that fits";

  EXPECT_EQ(ui::FitWithEllipsis(graphics, L"Short", *font, *single, narrow), L"Short");
  // What is read as one character stays whole: a surrogate pair, an emoji with its skin tone, a
  // flag. The room holds less than two of them.
  for (const std::wstring one : {L"\U0001F600", L"\U0001F44D\U0001F3FD", L"\U0001F1EB\U0001F1F7"}) {
    SCOPED_TRACE(testing::PrintToString(one));
    // One pixel less than two of them with an ellipsis need, so exactly one may stay. The first
    // sample is 2 UTF-16 units long and the others 4, so a cut made by units could split them.
    const Gdiplus::REAL room = measure(one + one + L"\u2026") - 1;
    ASSERT_LE(measure(one + L"\u2026"), room);
    const std::wstring row = one + one + one + one;
    EXPECT_EQ(ui::FitWithEllipsis(graphics, row, *font, *single, Gdiplus::RectF(0, 0, room, 20)), one + L"\u2026");
  }

  // Wrapped text is fitted by height: two lines' room keeps more than one line's width.
  auto wrapping = ui::MakeDrawFormat(DT_END_ELLIPSIS, false);
  // Without DT_SINGLELINE the text may wrap at the same width of 60, and the room of 36 in height
  // decides where it ends.
  const std::wstring two_lines =
      ui::FitWithEllipsis(graphics, title + L" " + title, *font, *wrapping, Gdiplus::RectF(0, 0, 60, 36));
  EXPECT_GT(two_lines.size(), cut.size());
  EXPECT_EQ(two_lines.back(), L'\u2026');
}

}  // namespace

namespace {

TEST_F(RenderTest, EllipsisCacheAnswersLikeTheCutItRemembers) {
  auto context = MakeContext(10, 10);
  Gdiplus::Graphics graphics(context->GetDC());
  Gdiplus::Font* font = ui::GlobalResources::GetFont(render_test::kLatinFont)->gdiplus_font;
  auto format = ui::MakeDrawFormat(DT_SINGLELINE | DT_END_ELLIPSIS, false);
  ui::EllipsisCache cache;
  const std::wstring title = L"A long title that cannot fit";
  // The second case repeats the first, so it can be answered from memory. The others change the
  // width or the font key, and an answer remembered for another case must not be returned where
  // the fresh cut differs.
  const struct {
    float width;
    const wchar_t* font_key;
  } cases[] = {{60, L"a"}, {60, L"a"}, {120, L"a"}, {60, L"b"}, {400, L"a"}};
  for (const auto& c : cases) {
    const Gdiplus::RectF layout(0, 0, c.width, 20);
    EXPECT_EQ(cache.Fit(graphics, title, *font, c.font_key, *format, layout),
              ui::FitWithEllipsis(graphics, title, *font, *format, layout))
        << c.width;
  }
  // Asks again for the widest case, where the whole title fits: the remembered answer is the title
  // itself, without an ellipsis.
  EXPECT_EQ(cache.Fit(graphics, title, *font, L"a", *format, Gdiplus::RectF(0, 0, 400, 20)), title);
}

}  // namespace

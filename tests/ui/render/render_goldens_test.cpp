#include <gtest/gtest.h>

#include <memory>

#include "render_test_kit.h"
#include "ui/render/objects/brush.h"
#include "ui/render/objects/path.h"
#include "ui/render/objects/pen.h"
#include "ui/render/render_factory_gdiplus.h"
#include "ui/render/text/text_effect.h"

// Scenes rendered into the context's surface and compared with goldens made here (see
// tests/support/golden_image.h; LAUNCHER_UPDATE_GOLDENS=1 remakes them).

namespace {

using render_test::RenderTest;
using testing_support::MatchesGolden;

std::wstring Golden(const wchar_t* name) { return std::wstring(L"tests\\ui\\render\\goldens\\") + name + L".png"; }

// A 12 x 12 skin piece: red 3-pixel corners, green edges, a blue-to-white middle, and a
// translucent ring on the outermost pixels (alpha 128).
std::unique_ptr<Gdiplus::Bitmap> SkinPiece() {
  auto image = std::make_unique<Gdiplus::Bitmap>(12, 12, PixelFormat32bppARGB);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      const bool edge_x = x < 3 || x >= 9, edge_y = y < 3 || y >= 9;
      Gdiplus::Color color;
      if (edge_x && edge_y) color = Gdiplus::Color(255, 220, 40, 40);
      else if (edge_x || edge_y) color = Gdiplus::Color(255, 40, 160, 60);
      else color = Gdiplus::Color(255, static_cast<BYTE>(40 * (x - 3)), static_cast<BYTE>(40 * (x - 3)), 255);
      if (x == 0 || y == 0 || x == 11 || y == 11) color = Gdiplus::Color(128, color.GetR(), color.GetG(), color.GetB());
      image->SetPixel(x, y, color);
    }
  }
  return image;
}

TEST_F(RenderTest, NineGridScene) {
  auto context = MakeContext(160, 90, 0xFFFFFFFFu);
  auto piece = SkinPiece();
  const RECT all = {0, 0, 160, 90};
  const RECT source = {0, 0, 12, 12};
  const RECT corners = {3, 3, 3, 3};
  context->DrawImageWithColorMatrix(all, piece.get(), RECT{4, 4, 64, 40}, source, corners);
  context->DrawImageWithColorMatrix(all, piece.get(), RECT{70, 4, 156, 40}, source, corners, 255, true, true);
  context->DrawImageWithColorMatrix(all, piece.get(), RECT{4, 46, 64, 86}, source, corners, 110);
  context->DrawImageWithColorMatrix(all, piece.get(), RECT{70, 46, 110, 86}, source, RECT{0, 0, 0, 0});
  // Painted only in part: the rest of the piece must not appear.
  context->DrawImageWithColorMatrix(RECT{116, 46, 136, 66}, piece.get(), RECT{116, 46, 156, 86}, source, corners);
  EXPECT_TRUE(MatchesGolden(Golden(L"nine_grid"), render_test::Snapshot(*context)));
}

TEST_F(RenderTest, TextScene) {
  auto context = MakeContext(220, 150, 0xFFFFFFFFu);
  using render_test::kCjkFont;
  using render_test::kLatinFont;
  using render_test::kThaiFont;
  context->DrawText(RECT{4, 2, 216, 20}, L"Launcher 1.0.3", 0xFF202020u, kLatinFont, DT_SINGLELINE);
  context->DrawText(RECT{4, 22, 216, 40}, L"Right aligned", 0xFF1060C0u, kLatinFont, DT_SINGLELINE | DT_RIGHT);
  context->DrawText(RECT{4, 42, 216, 60}, L"\u5F00\u59CB\u6E38\u620F \u66F4\u65B0", 0xFF000000u, kCjkFont,
                    DT_SINGLELINE | DT_CENTER);
  context->DrawText(RECT{4, 62, 216, 84}, L"\u0E40\u0E23\u0E34\u0E48\u0E21\u0E40\u0E01\u0E21", 0xFF000000u, kThaiFont,
                    DT_SINGLELINE);
  context->DrawText(RECT{4, 86, 120, 104}, L"Downloading the game files", 0xFF000000u, kLatinFont,
                    DT_SINGLELINE | DT_END_ELLIPSIS);
  context->DrawText(RECT{4, 106, 216, 124}, L"Half faded", 0xFF000000u, kLatinFont, DT_SINGLELINE, 128);
  context->DrawColor(RECT{0, 126, 220, 150}, 0xFF303840u);
  context->DrawText(RECT{4, 126, 216, 150}, L"Light on dark", 0xFFFFFFFFu, kLatinFont, DT_SINGLELINE | DT_VCENTER);
  EXPECT_TRUE(MatchesGolden(Golden(L"text"), render_test::Snapshot(*context)));
}

TEST_F(RenderTest, TextEffectScene) {
  auto context = MakeContext(220, 160, 0xFFF0F0F0u);
  ui::TextEffect_GdiPlus gradient;
  gradient.SetTextGradient(0xFFFF8000u, 0xFF8000FFu, 0.5f, 1.0f);
  context->DrawTextEx(RECT{4, 2, 216, 30}, L"Gradient", 0xFF000000u, render_test::kLatinFont, DT_SINGLELINE, &gradient);

  ui::TextEffect_GdiPlus outlined;
  outlined.SetOutlineGradient(0xFFFFFFFFu, 0xFF2050A0u, 3, false);
  context->DrawTextEx(RECT{4, 32, 216, 60}, L"Outline", 0xFF000000u, render_test::kLatinFont, DT_SINGLELINE, &outlined);

  ui::TextEffect_GdiPlus spaced;
  spaced.SetMode(4);
  context->DrawTextEx(RECT{4, 62, 216, 90}, L"Spaced", 0xFF103010u, render_test::kLatinFont, DT_RIGHT, &spaced);

  ui::TextEffect_GdiPlus arabic;
  arabic.SetMode(2);
  context->DrawTextEx(RECT{4, 94, 216, 126}, L"\u0645\u0631\u062D\u0628\u0627 \u0628\u0643", 0xFF000000u,
                      render_test::kArabicFont, DT_RIGHT, &arabic);
  // Spaced Thai: each consonant keeps its vowel and tone marks above it.
  ui::TextEffect_GdiPlus thai;
  thai.SetMode(3);
  context->DrawTextEx(RECT{4, 128, 216, 158}, L"\u0E40\u0E23\u0E34\u0E48\u0E21\u0E40\u0E01\u0E21", 0xFF000000u,
                      render_test::kThaiFont, 0, &thai);
  EXPECT_TRUE(MatchesGolden(Golden(L"text_effect"), render_test::Snapshot(*context)));
}

// Arabic as labels and buttons draw it (shaped by Uniscribe, drawn as glyphs), beside the text
// effect's drawings of the same words (its spaced units, and its outlines of the shaped glyphs);
// and Thai wrapped between its words.
TEST_F(RenderTest, ShapedTextScene) {
  auto context = MakeContext(240, 232, 0xFFFFFFFFu);
  using render_test::kArabicFont;
  const std::wstring hello = L"\u0645\u0631\u062D\u0628\u0627 \u0628\u0643";  // مرحبا بك
  context->DrawText(RECT{4, 2, 236, 28}, hello, 0xFF000000u, kArabicFont, DT_SINGLELINE | DT_RIGHT);
  ui::TextEffect_GdiPlus joined;
  joined.SetMode(1);
  context->DrawTextEx(RECT{4, 30, 236, 56}, hello, 0xFF000000u, kArabicFont, DT_RIGHT, &joined);
  // A button: centred on a coloured face, in the middle of its height.
  context->DrawColor(RECT{60, 60, 180, 90}, 0xFF2060C0u);
  context->DrawText(RECT{60, 60, 180, 90}, L"\u062A\u062B\u0628\u064A\u062A", 0xFFFFFFFFu, kArabicFont,
                    DT_SINGLELINE | DT_CENTER | DT_VCENTER);  // تثبيت (install)
  // Mixed with digits and Latin, trimmed at its end.
  context->DrawText(RECT{4, 94, 150, 118}, L"\u062A\u0645 \u062A\u0646\u0632\u064A\u0644 50% \u0645\u0646 LAUNCHER",
                    0xFF000000u, kArabicFont, DT_SINGLELINE | DT_END_ELLIPSIS);
  context->DrawText(RECT{4, 120, 150, 198},
                    L"\u0E01\u0E32\u0E23\u0E14\u0E32\u0E27\u0E19\u0E4C\u0E42\u0E2B\u0E25\u0E14"
                    L"\u0E2B\u0E22\u0E38\u0E14\u0E25\u0E07",
                    0xFF000000u, render_test::kThaiFont, 0);
  // The text effect without spacing outlines the same shaped glyphs.
  ui::TextEffect_GdiPlus gradient;
  gradient.SetTextGradient(0xFFC04000u, 0xFF2040C0u, 0.5f, 1.0f);
  context->DrawTextEx(RECT{4, 200, 236, 230}, hello, 0xFF000000u, kArabicFont, DT_RIGHT, &gradient);
  EXPECT_TRUE(MatchesGolden(Golden(L"shaped_text"), render_test::Snapshot(*context)));
}

TEST_F(RenderTest, ShapesScene) {
  auto context = MakeContext(160, 80);  // transparent: anti-aliased edges keep partial alpha
  ui::RenderFactory_GdiPlus factory;
  context->DrawLine(RECT{4, 4, 60, 30}, 2, 0xFF0000C0u);
  context->DrawRect(RECT{66, 4, 100, 30}, 1, 0xFF008000u);
  context->DrawRoundRect(RECT{106, 4, 154, 30}, SIZE{10, 10}, 2, 0xFFC00000u);
  context->DrawEllipse(RECT{4, 36, 44, 76}, 2, 0xFF000000u);
  context->FillEllipse(RECT{50, 36, 90, 76}, 0xC0FF8000u);
  std::unique_ptr<ui::IPath> triangle(factory.CreatePath());
  const POINT corners[] = {{100, 76}, {125, 36}, {150, 76}};
  triangle->AddPolygon(corners, 3);
  std::unique_ptr<ui::IBrush> brush(factory.CreateSolidBrush(0xFF40A040u));
  context->FillPath(triangle.get(), brush.get());
  std::unique_ptr<ui::IPen> pen(factory.CreatePen(0xFF000000u, 1));
  context->DrawPath(triangle.get(), pen.get());
  context->DrawBezier(pen.get(), 4, 78, 40, 40, 120, 120, 156, 78);
  EXPECT_TRUE(MatchesGolden(Golden(L"shapes"), render_test::Snapshot(*context)));
}

}  // namespace

/*
 * Opens real popup windows, lets the message loop paint them, then checks where the controls
 * landed and which pixels and alpha values the surface holds. A test builds a control tree, with
 * or without the window's shadow around it, and hands it to TestWindow, whose Open returns once a
 * paint has been handled. Later repaints are driven by an invalidation and a posted WM_PAINT, with
 * the paint counter read beforehand as the mark to wait for. The expected numbers rest on the
 * fixture's fixed DPI scale.
 */
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/pump_messages.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/dpi_scaler.h"
#include "ui/render/render_context.h"
#include "window_test_kit.h"

namespace {

using window_test::Named;
using window_test::OpaqueFill;
using window_test::Pixel;
using window_test::PixelAt;
using window_test::TestWindow;

// Paints its rectangle with plain GDI and leaves the alpha bytes 0, as GDI does on Windows (Wine
// writes some of them): only the window's alpha repair makes such content opaque.
class GdiFill : public ui::Control {
 public:
  GdiFill(const std::wstring& name, COLORREF color) : color_(color) { SetName(name); }
  void Paint(ui::IRenderContext* render, const RECT& paint_rect) override {
    ui::Control::Paint(render, paint_rect);
    HBRUSH brush = CreateSolidBrush(color_);
    const RECT pos = GetPos(true);
    FillRect(render->GetDC(), &pos, brush);
    DeleteObject(brush);
    // GDI batches its calls, so the fill has to reach the bitmap before the loop below writes to
    // the same bytes directly.
    GdiFlush();
    for (int y = pos.top; y < pos.bottom; ++y) {
      for (int x = pos.left; x < pos.right; ++x) {
        // Four bytes per pixel with alpha last: in a surface 200 wide, the alpha of (100,40) is
        // byte (40 * 200 + 100) * 4 + 3 = 32403. The loop does no clipping, so the control must
        // lie inside the surface.
        render->GetBits()[(static_cast<size_t>(y) * render->GetWidth() + x) * 4 + 3] = 0;
      }
    }
  }

 private:
  COLORREF color_;
};

// RECT has no equality operator, so rectangles are compared as text, which also makes a failure
// print both sides, as in "(5,5,295,45)".
std::string Describe(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

class WindowPaint : public testing::Test {
 protected:
  void SetUp() override {
    // The expected rectangles are plain pixel numbers, so the scale must not come from the
    // machine's display settings.
    ui::DpiScaler::Instance().SetForTesting(100, false);
    // Parks the pointer far from the test windows, so that hovering cannot disturb what they
    // paint.
    SetCursorPos(1900, 1060);
  }
  // Also runs after tests that opened only local windows; Destroy returns at once when window_ has
  // no handle.
  void TearDown() override { window_.Destroy(); }

  // Repaints everything and waits for the paint.
  void Repaint() {
    // Read before the paint is requested, so that only a later paint can end the wait.
    const int before = window_.paints;
    InvalidateRect(window_.GetHWND(), nullptr, FALSE);
    PostMessageW(window_.GetHWND(), WM_PAINT, 0, 0);
    ASSERT_TRUE(PumpMessagesUntil([&] { return window_.paints > before && !window_.IsLayoutPending(); }));
  }

  TestWindow window_;
};

// Trees in real windows: the first paint lays them out in the client area.
TEST_F(WindowPaint, TreesAreLaidOutInTheClientAreaAtTheFirstPaint) {
  struct Case {
    const char* name;
    // A factory rather than a finished tree, so each tree is built only when its case runs.
    std::function<ui::Box*()> tree;
    bool shadow;
    std::vector<std::pair<std::wstring, RECT>> expected;
  };
  const std::vector<Case> cases = {
      {"a header, a stretched body and a footer",
       [] {
         // The window is 300 x 200 and the padding leaves 290 x 190. Header and footer take 40 and
         // 20 of the height, so the body gets 130, from y 45 to 175.
         auto* root = new ui::VBox();
         root->SetAttribute(L"padding", L"5,5,5,5");
         root->Add(Named(L"header", -1, 40));
         root->Add(Named(L"body"));
         root->Add(Named(L"footer", -1, 20));
         return root;
       },
       false,
       {{L"header", {5, 5, 295, 45}}, {L"body", {5, 45, 295, 175}}, {L"footer", {5, 175, 295, 195}}}},
      {"a row with a float badge over a tile grid",
       [] {
         // The side takes 100 and the child margin 10, so the grid starts at x 110 and gets the
         // remaining 190.
         auto* root = new ui::HBox();
         root->SetAttribute(L"childmargin", L"10");
         root->Add(Named(L"side", 100, -1));
         // Two columns of 95 each centre a 50 wide cell: (95 - 50) / 2 rounds down to 22, giving x
         // 132 and 227. The third cell wraps to the next row, at y 50.
         auto* grid = new ui::TileBox();
         grid->SetAttribute(L"name", L"grid");
         grid->SetAttribute(L"columns", L"2");
         grid->Add(Named(L"cell0", 50, 50));
         grid->Add(Named(L"cell1", 50, 50));
         grid->Add(Named(L"cell2", 50, 50));
         root->Add(grid);
         // A float takes no room in the row: the grid still reaches x 300, and the badge lies over
         // it at 300 - 20 = 280.
         ui::Control* badge = Named(L"badge", 20, 20);
         badge->SetAttribute(L"float", L"true");
         badge->SetAttribute(L"halign", L"right");
         root->Add(badge);
         return root;
       },
       false,
       {{L"side", {0, 0, 100, 200}},
        {L"grid", {110, 0, 300, 200}},
        {L"cell0", {132, 0, 182, 50}},
        {L"cell1", {227, 0, 277, 50}},
        {L"cell2", {132, 50, 182, 100}},
        {L"badge", {280, 0, 300, 20}}}},
      {"a shadowed window keeps its tree 14 pixels in",
       [] {
         auto* root = new ui::VBox();
         root->Add(Named(L"inside"));
         return root;
       },
       true,
       {{L"inside", {14, 14, 286, 186}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh window per case, so no paint count or shadow state carries over from the case
    // before.
    TestWindow window;
    window.shadow().SetAttached(c.shadow);
    ASSERT_TRUE(window.Open(window.shadow().AttachShadow(c.tree()), RECT{150, 150, 450, 350}, true));
    for (const auto& entry : c.expected) {
      ui::Control* control = window.FindControlByName(entry.first);
      // Fatal, because the next line dereferences the pointer.
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(Describe(control->GetPos(true)), Describe(entry.second)) << "control";
    }
    window.Destroy();
  }
}

TEST_F(WindowPaint, AnAutoSizedRootSizesTheWindowWithinItsLimits) {
  // The children need max(80, 60) = 80 by 30 + 20 = 50. The minimum width raises 80 to 120, and
  // the window shrinks from the 300 x 200 it was opened with.
  auto* root = new ui::VBox();
  root->SetFixedWidth(-2, false, false);
  root->SetFixedHeight(-2, false);
  root->SetAttribute(L"minwidth", L"120");
  root->Add(Named(L"wide", 80, 30));
  root->Add(Named(L"low", 60, 20));
  window_.shadow().SetAttached(false);
  ASSERT_TRUE(window_.Open(root, RECT{150, 150, 450, 350}, true));
  RECT client;
  GetClientRect(window_.GetHWND(), &client);
  EXPECT_EQ(Describe(client), Describe(RECT{0, 0, 120, 50}));
}

// The layered surface: opaque content even where GDI wiped the alpha, a transparent shadow band
// (the shadow image is drawn by the control's background painting), the corner squares of the
// shadow left alone.
TEST_F(WindowPaint, TheLayeredSurfaceIsOpaqueInsideAndTransparentInTheShadow) {
  // The 200 x 150 window less 14 on each side leaves content from (14,14) to (186,136). The two
  // fills share its 122 rows, so "top" ends and "bottom" starts at y 75.
  auto* root = new ui::VBox();
  root->Add(new GdiFill(L"top", RGB(0, 0, 255)));
  root->Add(new GdiFill(L"bottom", RGB(255, 0, 0)));
  ASSERT_TRUE(window_.Open(window_.shadow().AttachShadow(root), RECT{150, 150, 350, 300}, true));
  ui::IRenderContext* surface = window_.GetRenderContext();
  ASSERT_NE(surface, nullptr);
  // PixelAt does no bounds check, so the points below are read only once the size is confirmed.
  ASSERT_EQ(surface->GetWidth(), 200);
  ASSERT_EQ(surface->GetHeight(), 150);

  struct Case {
    POINT point;
    Pixel expected;
  };
  const Case cases[] = {
      {{100, 40}, {255, 0, 0, 255}},  // "top", GDI blue made opaque
      {{100, 110}, {0, 0, 255, 255}},  // "bottom", GDI red
      {{15, 15}, {255, 0, 0, 255}},    // just past the corner square
      {{5, 75}, {0, 0, 0, 0}},         // shadow band: cleared, not made opaque
      {{100, 145}, {0, 0, 0, 0}},
      {{14, 14}, {255, 0, 0, 0}},      // corner square: painted by GDI, alpha left as it was
  };
  for (const Case& c : cases) {
    const Pixel p = PixelAt(surface, c.point.x, c.point.y);
    EXPECT_EQ(p.a, c.expected.a) << c.point.x << "," << c.point.y;
    // Colours count only where the pixel should be opaque. For the corner square just the alpha of
    // 0 is checked, not the blue listed with it.
    if (c.expected.a == 255) {
      EXPECT_EQ(p.b, c.expected.b) << c.point.x << "," << c.point.y;
      EXPECT_EQ(p.r, c.expected.r) << c.point.x << "," << c.point.y;
    }
  }
  EXPECT_EQ(window_.GetWindowAlpha(), 255);
}

TEST_F(WindowPaint, MaximisingDropsTheShadowAndRestoringBringsItBack) {
  auto* root = new ui::VBox();
  root->Add(Named(L"inside"));
  ASSERT_TRUE(window_.Open(window_.shadow().AttachShadow(root), RECT{150, 150, 450, 350}, true));
  ui::Control* inside = window_.FindControlByName(L"inside");
  // The message carries the window's present size, so only the maximised state changes and any
  // shift in layout comes from the shadow.
  SendMessageW(window_.GetHWND(), WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(300, 200));
  Repaint();
  EXPECT_EQ(Describe(inside->GetPos(true)), Describe(RECT{0, 0, 300, 200}));
  EXPECT_EQ(root->GetBorderRound().cx, 0);
  SendMessageW(window_.GetHWND(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
  Repaint();
  EXPECT_EQ(Describe(inside->GetPos(true)), Describe(RECT{14, 14, 286, 186}));
  EXPECT_EQ(root->GetBorderRound().cx, 3);
}

}  // namespace

namespace {

TEST_F(WindowPaint, ASmallInvalidationInsideTheContentSkipsTheShadow) {
  auto* root = new ui::VBox();
  root->Add(Named(L"inside"));
  ASSERT_TRUE(window_.Open(window_.shadow().AttachShadow(root), RECT{150, 150, 450, 350}, true));
  // The shadow box is the window's root and the test's own root sits inside it, so each has its
  // own paint rectangle to compare.
  ui::Box* shadow_box = window_.shadow().GetShadowBox();
  ASSERT_EQ(shadow_box, window_.GetRoot());
  const RECT whole = shadow_box->GetPaintRect();
  EXPECT_EQ(Describe(whole), Describe(RECT{0, 0, 300, 200}));

  // Well inside the content area, which runs from (14,14) to (286,186).
  const RECT small = {50, 50, 60, 60};
  const int before = window_.paints;
  InvalidateRect(window_.GetHWND(), &small, FALSE);
  PostMessageW(window_.GetHWND(), WM_PAINT, 0, 0);
  ASSERT_TRUE(PumpMessagesUntil([&] { return window_.paints > before; }));
  EXPECT_EQ(Describe(shadow_box->GetPaintRect()), Describe(whole));  // not painted again
  EXPECT_EQ(Describe(root->GetPaintRect()), Describe(small));

  // Reaching into the shadow band paints the shadow again.
  const RECT edge = {5, 50, 30, 60};
  InvalidateRect(window_.GetHWND(), &edge, FALSE);
  PostMessageW(window_.GetHWND(), WM_PAINT, 0, 0);
  // The first repaint already took the count past before, so waiting for that alone would return
  // at once.
  ASSERT_TRUE(PumpMessagesUntil([&] { return window_.paints > before + 1; }));
  EXPECT_EQ(Describe(shadow_box->GetPaintRect()), Describe(edge));
}

TEST_F(WindowPaint, TheFirstPaintFadesTheWindowIn) {
  auto* root = new ui::VBox();
  root->SetAttribute(L"fadealpha", L"true");
  window_.shadow().SetAttached(false);
  ASSERT_TRUE(window_.Open(root, RECT{150, 150, 450, 350}, true));
  // The first surface goes out transparent; the fade then makes the window opaque.
  EXPECT_EQ(window_.alpha_after_first_paint, 0);
  ASSERT_TRUE(PumpMessagesUntil([&] { return window_.GetWindowAlpha() == 255; }));
  // A root without an alpha fade shows at once instead of staying invisible.
  TestWindow plain;
  plain.shadow().SetAttached(false);
  ASSERT_TRUE(plain.Open(new ui::VBox(), RECT{460, 150, 560, 250}, true));
  EXPECT_EQ(plain.GetWindowAlpha(), 255);
  // TearDown closes only window_, so a local window is destroyed by hand.
  plain.Destroy();
}

}  // namespace

namespace {

TEST_F(WindowPaint, TheOffScreenPartOfALayeredWindowIsPaintedToo) {
  window_.shadow().SetAttached(false);
  auto* root = new ui::VBox();
  root->Add(new OpaqueFill(0xFF00FF00));
  // Puts the first 100 of the window's 300 columns left of every monitor: with a virtual screen
  // starting at 0, the window spans -100 to 200.
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN) - 100;
  ASSERT_TRUE(window_.Open(root, RECT{left, 200, left + 300, 300}, true));
  ui::IRenderContext* surface = window_.GetRenderContext();
  // Wipe the surface, then repaint everything: the part left of the screen must come back.
  surface->ClearAlpha(RECT{0, 0, 300, 100}, 0);
  Repaint();
  // Columns 1, 50 and 99 are off screen, 150 and 299 on it; 99 is the last hidden one.
  for (int x : {1, 50, 99, 150, 299}) {
    const Pixel p = PixelAt(surface, x, 50);
    EXPECT_EQ(p.a, 255) << x;
    EXPECT_EQ(p.g, 255) << x;
  }
}

}  // namespace

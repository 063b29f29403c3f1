#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "support/golden_image.h"
#include "support/pump_messages.h"
#include "support/test_paths.h"
#include "support/xdotool.h"
#include "ui/controls/scroll_bar/scroll_bar.h"
#include "ui/core/box/linear_layout.h"
#include "ui/core/box/scrollable_box.h"
#include "ui/core/dpi_scaler.h"
#include "ui/render/render_context.h"
#include "window_test_kit.h"

namespace {

using testing_support::RunXdotool;

constexpr int kLeft = 400;
constexpr int kTop = 300;
constexpr int kChildren = 10;

// The colour of child i: its red channel tells which child a pixel shows.
BYTE RedOf(int index) { return static_cast<BYTE>(20 + index * 20); }

// Fills its rectangle with plain GDI (the state colours are not drawn by the control itself).
class Filled : public ui::Control {
 public:
  explicit Filled(COLORREF colour) : colour_(colour) {}
  void Paint(ui::IRenderContext* render, const RECT& paint_rect) override {
    ui::Control::Paint(render, paint_rect);
    HBRUSH brush = CreateSolidBrush(colour_);
    const RECT pos = GetPos(true);
    FillRect(render->GetDC(), &pos, brush);
    DeleteObject(brush);
    GdiFlush();
  }

 private:
  COLORREF colour_;
};

// An opaque PNG of one colour (0xRRGGBB).
std::wstring SolidPng(const testing_support::TempDir& dir, const std::wstring& name, uint32_t rgb) {
  testing_support::PixelImage image;
  image.width = image.height = 8;
  for (int i = 0; i < 64; ++i) {
    image.bgra.insert(image.bgra.end(), {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                                         static_cast<uint8_t>(rgb >> 16), 255});
  }
  const std::wstring path = dir.Join(name);
  EXPECT_TRUE(testing_support::SavePng(path, image));
  return path;
}

// A real 200 x 200 window whose root scrolls ten children 100 high, each filled with its own
// colour: 800 pixels of range.
class ScrollableBoxWindow : public testing::Test {
 protected:
  void SetUp() override {
    ui::DpiScaler::Instance().SetForTesting(100, false);
    SetCursorPos(1900, 1060);
    box_->EnableScrollBar(true, false);
    for (int i = 0; i < kChildren; ++i) {
      auto* child = new Filled(RGB(RedOf(i), 0x40, 0x80));
      child->SetFixedHeight(100, false);
      box_->Add(child);
    }
    window_.shadow().SetAttached(false);
    ASSERT_TRUE(window_.Open(box_, RECT{kLeft, kTop, kLeft + 200, kTop + 200}, false));
  }
  void TearDown() override { window_.Destroy(); }

  int Pos() const { return box_->GetScrollPos().cy; }
  ui::ScrollBar* Bar() const { return box_->GetVerticalScrollBar(); }

  // Paints everything again and reads the red channel of a client pixel from the surface.
  BYTE RedAt(int x, int y) {
    const int before = window_.paints;
    InvalidateRect(window_.GetHWND(), nullptr, FALSE);
    EXPECT_TRUE(PumpMessagesUntil([&] { return window_.paints > before && !window_.IsLayoutPending(); }));
    ui::IRenderContext* surface = window_.GetRenderContext();
    return surface->GetBits()[(static_cast<size_t>(y) * surface->GetWidth() + x) * 4 + 2];
  }
  // Paints everything again and copies a client rectangle of the surface.
  testing_support::PixelImage Capture(const RECT& rect) {
    RedAt(0, 0);
    ui::IRenderContext* surface = window_.GetRenderContext();
    const uint8_t* top_left = surface->GetBits() + (static_cast<size_t>(rect.top) * surface->GetWidth() + rect.left) * 4;
    return testing_support::CopyPixels(top_left, rect.right - rect.left, rect.bottom - rect.top, surface->GetWidth() * 4);
  }
  // The child whose colour a client pixel shows.
  int ChildAt(int x, int y) { return (RedAt(x, y) - 20) / 20; }

  static std::wstring MoveTo(int x, int y) {
    return L"mousemove " + std::to_wstring(kLeft + x) + L" " + std::to_wstring(kTop + y);
  }

  window_test::TestWindow window_;
  ui::ScrollableBox* box_ = new ui::ScrollableBox(new ui::VLayout());
};

TEST_F(ScrollableBoxWindow, WheelAndKeysScrollTheContentAndTheEndGlideSettles) {
  ASSERT_EQ(box_->GetScrollRange().cy, 800);
  EXPECT_EQ(ChildAt(50, 10), 0);
  POINT screen{kLeft + 50, kTop + 50};
  PostMessageW(window_.GetHWND(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
               MAKELPARAM(screen.x, screen.y));
  ASSERT_TRUE(PumpMessagesUntil([&] { return Pos() == 120 && !box_->GetLineScrollPlayer().IsPlaying(); }));
  EXPECT_EQ(ChildAt(50, 10), 1) << "content y 130";

  box_->SetFocus();
  PostMessageW(window_.GetHWND(), WM_KEYDOWN, VK_NEXT, 0);
  ASSERT_TRUE(PumpMessagesUntil([&] { return Pos() == 320; }));
  EXPECT_EQ(ChildAt(50, 10), 3);

  PostMessageW(window_.GetHWND(), WM_KEYDOWN, VK_END, 0);
  ASSERT_TRUE(PumpMessagesUntil([&] { return Pos() == 800; }));
  EXPECT_LT(box_->GetRenderOffset().y, 0) << "the jump is drawn as a glide";
  const DWORD start = GetTickCount();
  ASSERT_TRUE(PumpMessagesUntil([&] { return box_->GetRenderOffset().y == 0; }));
  EXPECT_LT(GetTickCount() - start, 2000u);
  EXPECT_EQ(ChildAt(50, 190), 9) << "the last child at the bottom";
  EXPECT_EQ(ChildAt(50, 10), 8);

  PostMessageW(window_.GetHWND(), WM_KEYDOWN, VK_HOME, 0);
  ASSERT_TRUE(PumpMessagesUntil([&] { return Pos() == 0; }));
  EXPECT_EQ(ChildAt(50, 10), 0);
}

TEST_F(ScrollableBoxWindow, HoverShowsTheBarTheThumbDragsAndAReleaseOutsideHidesIt) {
  EXPECT_FALSE(Bar()->IsVisible());
  ASSERT_TRUE(RunXdotool(MoveTo(100, 100)));
  // The thumb's place is read once the bar shown is laid out.
  ASSERT_TRUE(PumpMessagesUntil([&] { return Bar()->IsVisible() && !window_.IsLayoutPending(); }))
      << "the hover fades the bar in";
  const RECT thumb = Bar()->GetThumbRect();
  const int x = (thumb.left + thumb.right) / 2;
  const int y = (thumb.top + thumb.bottom) / 2;
  ASSERT_TRUE(RunXdotool(MoveTo(x, y)));
  ASSERT_TRUE(PumpMessagesUntil([&] { return window_.GetHotControl() == Bar(); }));
  ASSERT_TRUE(RunXdotool(L"mousedown 1"));
  ASSERT_TRUE(PumpMessagesUntil([&] { return Bar()->GetThumbState() == ui::kControlStatePushed; }));
  // Half the thumb's travel is half the range.
  const int travel = 200 - (thumb.bottom - thumb.top) - 2 * Bar()->GetFixedWidth();
  const int expected = (travel / 2) * 800 / travel;
  ASSERT_TRUE(RunXdotool(MoveTo(x, y + travel / 2)));
  ASSERT_TRUE(PumpMessagesUntil([&] { return Pos() == expected; }));
  EXPECT_EQ(ChildAt(50, 10), (Pos() + 10) / 100) << "the content follows the thumb";
  // Out of the window sideways: the drag holds its place; the release there hides the bar.
  ASSERT_TRUE(RunXdotool(MoveTo(300, y + travel / 2)));
  ASSERT_TRUE(PumpMessagesUntil([&] { return window_.GetHotControl() != Bar(); }));
  ASSERT_TRUE(RunXdotool(L"mouseup 1"));
  ASSERT_TRUE(PumpMessagesUntil([&] { return !Bar()->IsRepeating() && !Bar()->IsVisible(); }));
  EXPECT_EQ(Pos(), expected);
  EXPECT_EQ(Bar()->GetThumbState(), ui::kControlStateNormal);
}

TEST_F(ScrollableBoxWindow, BarPaintsItsPartsWhereTheLayoutPutsThem) {
  testing_support::TempDir dir;
  ASSERT_TRUE(Bar()->SetAttribute(L"bknormalimage", SolidPng(dir, L"bk.png", 0x808080)).applied());
  ASSERT_TRUE(Bar()->SetAttribute(L"button1normalimage", SolidPng(dir, L"b1.png", 0x0000FF)).applied());
  ASSERT_TRUE(Bar()->SetAttribute(L"button2hotimage", SolidPng(dir, L"b2.png", 0x00FFFF)).applied());
  ASSERT_TRUE(Bar()->SetAttribute(L"thumbnormalimage", SolidPng(dir, L"thumb.png", 0x00FF00)).applied());
  ASSERT_TRUE(Bar()->SetAttribute(L"railnormalimage", SolidPng(dir, L"rail.png", 0xFFFFFF)).applied());
  Bar()->SetVisible(true);
  // Range 800 on a 200 pixel bar: the thumb is 168 * 200 / 1000 = 33 long below the 16 pixel button.
  ASSERT_EQ(Bar()->GetThumbRect().top, 16);
  ASSERT_EQ(Bar()->GetThumbRect().bottom, 49);
  const RECT band{184, 0, 200, 200};
  const testing_support::PixelImage top = Capture(band);
  struct Case {
    int y;
    uint32_t rgb;
    const char* part;
  } at_top[] = {{8, 0x0000FF, "first button"}, {20, 0x00FF00, "thumb"}, {32, 0xFFFFFF, "grip on the thumb"},
                {100, 0x808080, "rail"},       {192, 0x808080, "second button without a normal image"}};
  for (const Case& c : at_top) EXPECT_EQ(top.At(8, c.y) & 0xFFFFFF, c.rgb) << c.part;
  EXPECT_EQ(ChildAt(100, 100), 1) << "the content beside the bar";
  EXPECT_TRUE(testing_support::MatchesGolden(L"tests\\ui\\core\\box\\goldens\\scroll_bar.png", top));

  box_->EndDown(false, false);
  const testing_support::PixelImage end = Capture(band);
  EXPECT_EQ(end.At(8, 20) & 0xFFFFFF, 0x808080u) << "the thumb has left the top";
  EXPECT_EQ(end.At(8, 155) & 0xFFFFFF, 0x00FF00u) << "and lies above the second button";
  EXPECT_EQ(end.At(8, 167) & 0xFFFFFF, 0xFFFFFFu) << "with its grip";
}

TEST_F(ScrollableBoxWindow, BarWithoutAutoHideComesAndGoesWithTheRange) {
  Bar()->SetAutoHideScroll(false);
  for (ui::Control* child : box_->children()) child->SetFixedHeight(10, false);
  ASSERT_TRUE(PumpMessagesUntil([&] { return !window_.IsLayoutPending() && box_->GetScrollRange().cy == 0; }));
  EXPECT_FALSE(Bar()->IsVisible());
  for (ui::Control* child : box_->children()) child->SetFixedHeight(50, false);
  ASSERT_TRUE(PumpMessagesUntil([&] { return !window_.IsLayoutPending() && box_->GetScrollRange().cy == 300; }));
  EXPECT_TRUE(Bar()->IsVisible());
  EXPECT_EQ(Bar()->GetPos(true).left, 184);
}

// The Tab key in a window whose root scrolls, 200 high: button "a" (50 high), a box 150 high that
// scrolls four buttons "b1" to "b4" of 100 each (range 250), button "c", 300 pixels of nothing
// and button "d" (range 400 in all). Each button the real keys focus is scrolled into view by the
// inner box first and then by the root, as little as shows it; the way back shows each one's top.
TEST(ScrollableBoxTabKey, EachFocusedButtonIsScrolledIntoViewByEveryBoxAroundIt) {
  ui::DpiScaler::Instance().SetForTesting(100, false);
  auto* outer = new ui::ScrollableBox(new ui::VLayout());
  auto* inner = new ui::ScrollableBox(new ui::VLayout());
  outer->EnableScrollBar(true, false);
  inner->EnableScrollBar(true, false);
  inner->SetFixedHeight(150, false);
  outer->Add(window_test::NamedButton(L"a", -1, 50));
  outer->Add(inner);
  for (const wchar_t* name : {L"b1", L"b2", L"b3", L"b4"}) inner->Add(window_test::NamedButton(name, -1, 100));
  outer->Add(window_test::NamedButton(L"c", -1, 50));
  outer->Add(window_test::Named(L"space", -1, 300));
  outer->Add(window_test::NamedButton(L"d", -1, 50));
  window_test::TestWindow window;
  window.shadow().SetAttached(false);
  ASSERT_TRUE(window.Open(outer, RECT{kLeft, kTop, kLeft + 200, kTop + 200}, false));
  ASSERT_EQ(outer->GetScrollRange().cy, 400);
  ASSERT_EQ(inner->GetScrollRange().cy, 250);
  SetForegroundWindow(window.GetHWND());

  struct Step {
    const wchar_t* key;
    const wchar_t* focus;
    int inner_pos;
    int outer_pos;
  };
  const Step steps[] = {
      {L"Tab", L"a", 0, 0},         {L"Tab", L"b1", 0, 0},         {L"Tab", L"b2", 50, 0},
      {L"Tab", L"b3", 150, 0},      {L"Tab", L"b4", 250, 0},       {L"Tab", L"c", 250, 50},
      {L"Tab", L"d", 250, 400},     {L"shift+Tab", L"c", 250, 200}, {L"shift+Tab", L"b4", 250, 100},
      {L"shift+Tab", L"b3", 200, 50},  {L"shift+Tab", L"a", 0, 0},
  };
  // The last step passes b2 and b1 on its way.
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "to " << testing::PrintToString(std::wstring(step.focus)));
    ui::Control* target = window.FindControlByName(step.focus);
    while (window.GetFocus() != target) {
      ui::Control* before = window.GetFocus();
      ASSERT_TRUE(testing_support::PressKeysThroughX(window.GetHWND(), step.key));
      ASSERT_TRUE(PumpMessagesUntil([&] { return window.GetFocus() != before; }));
    }
    EXPECT_EQ(inner->GetScrollPos().cy, step.inner_pos);
    EXPECT_EQ(outer->GetScrollPos().cy, step.outer_pos);
  }
  window.Destroy();
}

}  // namespace

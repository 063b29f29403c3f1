/*
 * Drives a ScrollableBox through its own calls and through events sent to it, and checks the
 * scroll position, range, drawing offset and hit tests that result. The tests share one order: add
 * children, call Layout() so that the range is computed, and only then scroll. Direct jumps show
 * in Pos() at once, while animated steps move only when clock_ is advanced and ticked or run until
 * idle. scroll_events_ counts the ScrollChange events, so a test can tell a real change from a
 * call that did nothing.
 */
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/controls/scroll_bar/scroll_bar.h"
#include "ui/core/animation/manual_animation_clock.h"
#include "ui/core/box/linear_layout.h"
#include "ui/core/box/scrollable_box.h"
#include "ui/core/dpi_scaler.h"
#include "ui/core/window/window.h"

namespace {

using ui::EventType;
using ui::ScrollableBox;

// A vertical scrolling box 100 x 200 with a vertical bar, in a window without a native handle,
// holding children 100 high; animations run on a clock the test moves.
class ScrollableBoxTest : public testing::Test {
 protected:
  // At 100 % scale nothing is enlarged, so the pixel numbers in the tests are exactly the ones
  // passed in.
  void SetUp() override {
    ui::DpiScaler::Instance().SetForTesting(100, false);
    box_->SetFixedWidth(100, false, false);
    box_->SetFixedHeight(200, false);
    window_.AttachRoot(box_);
    box_->EnableScrollBar(true, false);
    box_->AttachEvent(EventType::ScrollChange, [this](ui::EventArgs*) {
      ++scroll_events_;
      return true;
    });
  }
  // Runs while window_ and clock_ are still alive, since members are destroyed after TearDown; the
  // tests delete neither the box nor the children added to it.
  void TearDown() override { delete box_; }

  ui::Control* AddChild(int height, int width = ui::kSizeStretch) {
    auto* child = new ui::Control();
    child->SetFixedHeight(height, false);
    child->SetFixedWidth(width, false, false);
    box_->Add(child);
    return child;
  }
  void AddChildren(int count, int height = 100) {
    for (int i = 0; i < count; ++i) AddChild(height);
  }
  // The 200 given here is the page that ranges are measured against: five children of 100 leave
  // 500 - 200 = 300. It must run again after children are added or resized, before Range() is
  // read.
  void Layout() { box_->SetPos(RECT{0, 0, 100, 200}); }
  int Pos() const { return box_->GetScrollPos().cy; }
  int Range() const { return box_->GetScrollRange().cy; }
  // A negative delta scrolls towards the end, a positive one back; one notch of 120 moves 120
  // pixels in these tests.
  void Wheel(int delta) { box_->SendEvent(EventType::ScrollWheel, delta); }
  void Key(WORD key) { box_->SendEvent(EventType::KeyDown, key, 0, static_cast<wchar_t>(key)); }

  ManualAnimationClock clock_;
  ui::Window window_;
  ScrollableBox* box_ = new ScrollableBox(new ui::VLayout());
  int scroll_events_ = 0;
};

// The bar's left edge is 100 - 16 = 84. Shrunk to 30 each, the children need 150 of the 200
// pixels, so the old position of 100 has to fall back to 0 with the range.
TEST_F(ScrollableBoxTest, RangeFollowsTheContentAndReturnsToZeroWhenItFits) {
  AddChildren(5);
  Layout();
  EXPECT_EQ(Range(), 300);
  EXPECT_FALSE(box_->GetVerticalScrollBar()->IsVisible()) << "auto-hiding bars wait for the hover";
  EXPECT_EQ(box_->GetVerticalScrollBar()->GetPos(true).left, 84) << "placed at the right edge";
  box_->SetScrollPosY(100);
  for (ui::Control* child : box_->children()) child->SetFixedHeight(30, false);
  Layout();
  EXPECT_EQ(Range(), 0);
  EXPECT_EQ(Pos(), 0);
  EXPECT_FALSE(box_->GetVerticalScrollBar()->IsVisible());
}

// Each offset is the sum of the heights before it: 0, 40, 40 + 100 = 140. The last height, 300,
// enters no offset.
TEST_F(ScrollableBoxTest, ItemOffsetsAreRunningSumsOfTheChildren) {
  AddChild(40);
  AddChild(100);
  AddChild(300);
  Layout();
  EXPECT_EQ(box_->GetItemOffsets(), (std::vector<int>{0, 40, 140}));
}

TEST_F(ScrollableBoxTest, HoldEndKeepsTheEndOnlyWhenThere) {
  box_->SetAttribute(L"holdend", L"true");
  AddChildren(5);
  Layout();
  // Being exactly at the end is what makes the next layout follow it, here from 300 to 400; at 100
  // the position stays although the content grows again.
  box_->SetScrollPosY(Range());
  AddChildren(1);
  Layout();
  EXPECT_EQ(Range(), 400);
  EXPECT_EQ(Pos(), 400);
  box_->SetScrollPosY(100);
  AddChildren(1);
  Layout();
  EXPECT_EQ(Pos(), 100);
}

TEST_F(ScrollableBoxTest, TwoWheelNotchesScrollInOneContinuingAnimation) {
  AddChildren(10);
  Layout();
  Wheel(-120);
  clock_.AdvanceMs(16);
  clock_.Tick();
  // Comes while the first notch is still running. The new end must build on the old end, 120 + 120
  // = 240, not on the position reached so far, or quick notches would lose distance.
  Wheel(-120);
  EXPECT_EQ(box_->GetLineScrollPlayer().GetEndValue(), 240);
  clock_.RunUntilIdle();
  EXPECT_EQ(Pos(), 240);
  Wheel(120);
  clock_.RunUntilIdle();
  EXPECT_EQ(Pos(), 120);
}

TEST_F(ScrollableBoxTest, LineStepsAtTheEndsDoNothing) {
  AddChildren(3);
  Layout();
  // A distance of -1 stands for the box's own scroll unit, which the last check shows to be 30:
  // 100 - 30 = 70.
  box_->LineUp(-1, false);
  EXPECT_EQ(scroll_events_, 0);
  box_->SetScrollPosY(Range());
  // Moving to the end raised an event of its own; the count starts over so that only LineDown is
  // measured.
  scroll_events_ = 0;
  box_->LineDown(-1, true);
  EXPECT_FALSE(box_->GetLineScrollPlayer().IsPlaying());
  EXPECT_EQ(scroll_events_, 0);
  box_->LineUp(-1, false);
  EXPECT_EQ(Pos(), 70) << "one unit of 30";
}

TEST_F(ScrollableBoxTest, AnimatedStepPastTheEndStopsThere) {
  AddChildren(3);
  Layout();
  box_->SetScrollPosY(90);
  // 90 + 200 would be 290, past the range of 300 - 200 = 100, so the animation has to end at 100.
  box_->LineDown(200, true);
  clock_.RunUntilIdle();
  EXPECT_EQ(Pos(), 100);
  EXPECT_FALSE(box_->GetLineScrollPlayer().IsPlaying());
}

TEST_F(ScrollableBoxTest, KeysPageAndJump) {
  AddChildren(10);
  Layout();
  // The cases run on one box, so each position starts from the one before: 0, 200, 400, back to
  // 200, then the end and the top. No clock runs in the loop, because paging and jumping set the
  // position at once.
  struct Case {
    WORD key;
    int pos;
  } cases[] = {{VK_NEXT, 200}, {VK_NEXT, 400}, {VK_PRIOR, 200}, {VK_END, 800}, {VK_HOME, 0}};
  for (const Case& c : cases) {
    Key(c.key);
    EXPECT_EQ(Pos(), c.pos) << c.key;
  }
  // Unlike the keys above, an arrow key is animated and needs the clock before its 30 pixels show.
  Key(VK_DOWN);
  clock_.RunUntilIdle();
  EXPECT_EQ(Pos(), 30);
}

TEST_F(ScrollableBoxTest, EndJumpsAtOnceAndTheContentGlidesWithin650Ms) {
  AddChildren(10);
  Layout();
  Key(VK_END);
  EXPECT_EQ(Pos(), 800);
  EXPECT_EQ(box_->GetRenderOffset().y, -800) << "drawn where it was";
  double elapsed = 0;
  int last = -800;
  // The limit of 2000 ends the loop even if a timer never stops. Time passes in steps of 16, so
  // the glide may be seen to end up to one step after 650.
  while (clock_.LiveTimers() > 0 && elapsed < 2000) {
    clock_.AdvanceMs(16);
    clock_.Tick();
    elapsed += 16;
    EXPECT_GE(box_->GetRenderOffset().y, last) << "glides one way";
    last = box_->GetRenderOffset().y;
  }
  EXPECT_EQ(box_->GetRenderOffset().y, 0);
  EXPECT_LE(elapsed, 650 + 16);
}

TEST_F(ScrollableBoxTest, PageStepLessTheHorizontalBar) {
  box_->EnableScrollBar(true, true);
  // Children 300 wide in a box of 100 give the horizontal range of 200, which brings in the
  // horizontal bar whose 16 pixels shorten the page to 184.
  for (int i = 0; i < 10; ++i) AddChild(100, 300);
  Layout();
  ASSERT_EQ(box_->GetScrollRange().cx, 200);
  Key(VK_NEXT);
  EXPECT_EQ(Pos(), 200 - 16);
}

TEST_F(ScrollableBoxTest, OneScrollChangePerChangeAndNoneWhileSuppressed) {
  AddChildren(5);
  Layout();
  box_->SetScrollPosY(50);
  // Setting the position it already has must not raise a second event.
  box_->SetScrollPosY(50);
  EXPECT_EQ(scroll_events_, 1);
  box_->SetScrollEventSuppressed(true);
  // Suppression silences the event only; the position still moves, and the clamp below still
  // holds.
  box_->SetScrollPosY(60);
  EXPECT_EQ(scroll_events_, 1);
  EXPECT_EQ(Pos(), 60);
  box_->SetScrollPosY(-20);
  EXPECT_EQ(Pos(), 0) << "clamped";
}

// A bar 14 wide leaves the children 100 - 14 = 86; once it floats it lies over them and they get
// all 100 back at the next layout.
TEST_F(ScrollableBoxTest, BarThatDoesNotFloatTakesItsWidthFromTheChildren) {
  box_->SetAttribute(L"scrollbarfloat", L"false");
  box_->SetAttribute(L"vscrollbarstyle", L"width=\"14\"");
  ui::Control* child = AddChild(100);
  AddChildren(4);
  Layout();
  ASSERT_EQ(Range(), 300);
  EXPECT_EQ(child->GetPos(true).right, 86);
  box_->SetAttribute(L"scrollbarfloat", L"true");
  Layout();
  EXPECT_EQ(child->GetPos(true).right, 100);
}

// SetUp has already made the vertical bar, so markup for one direction must leave the other alone.
TEST_F(ScrollableBoxTest, MarkupMakesAndDeletesBars) {
  EXPECT_TRUE(box_->SetAttribute(L"hscrollbar", L"true").applied());
  ASSERT_NE(box_->GetHorizontalScrollBar(), nullptr);
  EXPECT_TRUE(box_->GetHorizontalScrollBar()->IsHorizontal());
  EXPECT_EQ(box_->GetHorizontalScrollBar()->GetOwner(), box_);
  EXPECT_NE(box_->GetVerticalScrollBar(), nullptr) << "the other bar stays";
  EXPECT_TRUE(box_->SetAttribute(L"vscrollbar", L"false").applied());
  EXPECT_EQ(box_->GetVerticalScrollBar(), nullptr);
  EXPECT_TRUE(box_->SetAttribute(L"vscrollunit", L"12").applied());
  EXPECT_EQ(box_->GetVerScrollUnit(), 12);
  EXPECT_TRUE(box_->SetAttribute(L"scrollbarpadding", L"1,2,3,4").applied());
  EXPECT_EQ(box_->GetScrollBarPadding().bottom, 4);
  EXPECT_TRUE(box_->SetAttribute(L"vscrollunit", L"many").refused());
  EXPECT_TRUE(box_->SetAttribute(L"padding", L"1,1,1,1").applied()) << "the box's own names go on";
}

TEST_F(ScrollableBoxTest, TouchDragMovesTheContentWithTheFinger) {
  AddChildren(5);
  Layout();
  box_->SendEvent(EventType::TouchDown, 0, 0, 0, POINT{50, 150});
  // The finger goes up 40, from 150 to 110, so the content scrolls on by 40; the move back down by
  // 20 takes 20 off again.
  box_->SendEvent(EventType::TouchMove, 0, 0, 0, POINT{50, 110});
  EXPECT_EQ(Pos(), 40);
  box_->SendEvent(EventType::TouchMove, 0, 0, 0, POINT{50, 130});
  EXPECT_EQ(Pos(), 20);
  box_->SendEvent(EventType::TouchUp, 0, 0, 0, POINT{50, 130});
  box_->SendEvent(EventType::TouchMove, 0, 0, 0, POINT{50, 10});
  EXPECT_EQ(Pos(), 20) << "no drag after the lift";
}

TEST_F(ScrollableBoxTest, WheelOnABarWithoutMouseReachesTheBox) {
  AddChildren(5);
  Layout();
  box_->SetMouseEnabled(false);
  box_->GetVerticalScrollBar()->SendEvent(EventType::ScrollWheel, -120);
  // The box's mouse is off too: it hands the wheel on to its (missing) parent.
  EXPECT_FALSE(box_->GetLineScrollPlayer().IsPlaying());
  // The qualified call runs Control's own version on the box alone, so the box takes the mouse
  // again while the bar stays without it and passes the wheel on.
  box_->Control::SetMouseEnabled(true);
  box_->GetVerticalScrollBar()->SendEvent(EventType::ScrollWheel, -120);
  clock_.RunUntilIdle();
  EXPECT_EQ(Pos(), 120);
}

TEST_F(ScrollableBoxTest, HitTestsFindChildrenInContentCoordinatesAndTheBarOnTop) {
  AddChildren(5);
  Layout();
  box_->SetScrollPosY(150);
  POINT point{20, 20};  // content y 170: the second child
  ui::Control* found = box_->FindControl(ui::Window::HitTestVisitor, &point, 0x1 | 0x4 | 0x8);
  EXPECT_EQ(found, box_->GetItemAt(1));
  // The bar hides itself until hovered, so it must be shown before a hit test can find it over the
  // child at x 95.
  box_->GetVerticalScrollBar()->SetVisible(true);
  POINT on_bar{95, 20};
  EXPECT_EQ(box_->FindControl(ui::Window::HitTestVisitor, &on_bar, 0x1 | 0x4 | 0x8), box_->GetVerticalScrollBar());
}

TEST_F(ScrollableBoxTest, ThumbDragScrollsTheOwner) {
  AddChildren(5);  // range 300
  Layout();
  ui::ScrollBar* bar = box_->GetVerticalScrollBar();
  bar->SetVisible(true);
  const RECT thumb = bar->GetThumbRect();
  // What the thumb can move: the bar's 200 less the thumb and two buttons of 16. Half of that
  // travel should give about half of the range of 300; whole pixels make it inexact, hence the
  // tolerance of 5.
  const int travel = 200 - (thumb.bottom - thumb.top) - 32;
  bar->SendEvent(EventType::ButtonDown, 0, 0, 0, POINT{92, thumb.top + 2});
  bar->SendEvent(EventType::MouseMove, 0, 0, 0, POINT{92, thumb.top + 2 + travel / 2});
  // The position is read only after the clock has moved, as the drag is applied on a tick.
  clock_.AdvanceMs(50);
  clock_.Tick();
  EXPECT_NEAR(Pos(), 150, 5);
  bar->SendEvent(EventType::ButtonUp, 0, 0, 0, POINT{92, 100});
  EXPECT_FALSE(bar->IsRepeating());
}

}  // namespace

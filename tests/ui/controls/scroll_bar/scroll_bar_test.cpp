/*
 * Checks a scroll bar that has no owner: first its range, position and markup rules on plain
 * objects, then mouse input through the LoneScrollBar fixture. The fixture sends events straight
 * to the bar and moves time by hand, so a held arrow or a dragged thumb advances only when Ticks
 * is called. The DpiScaler is one instance shared by the tests, so the fixture sets its scale and
 * the markup test puts it back.
 */
#include <windows.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ui/controls/scroll_bar/scroll_bar.h"
#include "ui/core/animation/manual_animation_clock.h"
#include "ui/core/dpi_scaler.h"

namespace {

using ui::EventType;
using ui::ScrollBar;

// A bar standing alone (no owner): it keeps and changes its own position.
class LoneScrollBar : public testing::Test {
 protected:
  // The scale must be 100 for the pixel numbers to hold. On this bar of 14 x 100 the arrows cover
  // y 0..14 and 86..100, so presses at 5 and 95 hit them.
  void SetUp() override {
    ui::DpiScaler::Instance().SetForTesting(100, false);
    bar_->SetFixedWidth(14, false, false);
    bar_->SetScrollRange(1000);
    bar_->SetPos(RECT{0, 0, 14, 100});
  }
  void Send(EventType type, int x, int y) { bar_->SendEvent(type, 0, 0, 0, POINT{x, y}); }
  // n ticks of the 50 ms repeat timer.
  void Ticks(int n) {
    // Time goes forward one period per Tick, so that each repeat of the timer gets its own turn
    // instead of several falling due together.
    for (int i = 0; i < n; ++i) {
      clock_.AdvanceMs(50);
      clock_.Tick();
    }
  }

  // Declared before the bar so that it is destroyed after it: the bar can still cancel a running
  // timer on its clock.
  ManualAnimationClock clock_;
  std::unique_ptr<ScrollBar> bar_ = std::make_unique<ScrollBar>();
};

TEST(ScrollBar, StartsAsAVerticalFloatingBarThatReleasesOnFocusLoss) {
  ScrollBar bar;
  EXPECT_FALSE(bar.IsHorizontal());
  EXPECT_EQ(bar.GetScrollRange(), 100);
  EXPECT_EQ(bar.GetScrollPos(), 0);
  // A vertical bar keeps its thickness in the width and leaves the height 0; turning it swaps the
  // two.
  EXPECT_EQ(bar.GetFixedWidth(), 16);
  EXPECT_EQ(bar.GetFixedHeight(), 0);
  EXPECT_TRUE(bar.IsFloat());
  EXPECT_TRUE(bar.IsAutoHideScroll());
  EXPECT_TRUE(bar.IsReleaseOnFocusLoss());
  EXPECT_TRUE(bar.HasHotState());
}

TEST(ScrollBar, RangeHidesShowsAndPullsThePositionDown) {
  struct Case {
    const char* what;
    bool auto_hide;
    int64_t first_range;
    int64_t pos;
    int64_t second_range;
    int64_t range_after;
    int64_t pos_after;
    bool visible_after;
  } cases[] = {
      {"a range below the position pulls it down", true, 100, 80, 50, 50, 50, true},
      {"a negative range is 0 and hides", true, 100, 80, -5, 0, 0, false},
      {"0 hides, a range again stays hidden while auto-hiding", true, 0, 0, 5, 5, 0, false},
      {"0 hides, a range again shows the bar without auto-hide", false, 0, 0, 5, 5, 0, true},
  };
  for (const Case& c : cases) {
    ScrollBar bar;
    // Set before the ranges, because it decides whether a bar hidden by range 0 shows itself when
    // the second range arrives.
    bar.SetAutoHideScroll(c.auto_hide);
    bar.SetScrollRange(c.first_range);
    // Set between the two ranges so that the second has a position to pull down: 80 under a range
    // of 50 becomes 50.
    bar.SetScrollPos(c.pos);
    bar.SetScrollRange(c.second_range);
    EXPECT_EQ(bar.GetScrollRange(), c.range_after) << c.what;
    EXPECT_EQ(bar.GetScrollPos(), c.pos_after) << c.what;
    EXPECT_EQ(bar.IsVisible(), c.visible_after) << c.what;
  }
}

TEST(ScrollBar, PositionStaysWithinTheRange) {
  ScrollBar bar;
  // The limits are those of a new bar, whose range is 100.
  for (auto [set, expected] : {std::pair<int64_t, int64_t>{-3, 0}, {40, 40}, {500, 100}}) {
    bar.SetScrollPos(set);
    EXPECT_EQ(bar.GetScrollPos(), expected) << set;
  }
}

TEST(ScrollBar, MarkupAttributes) {
  // At 150 % the pixel lengths grow, line size 10 to 15 and minimum thumb 20 to 30, while range
  // and value are scroll units and stay as written.
  ui::DpiScaler::Instance().SetForTesting(150, true);
  ScrollBar bar;
  struct Case {
    const wchar_t* name;
    const wchar_t* value;
    bool applied;
  } cases[] = {{L"hor", L"TRUE", true},    {L"linesize", L"10", true},     {L"thumbminlength", L"20", true},
               {L"range", L"x", false},     {L"range", L"300", true},       {L"value", L"120", true},
               {L"showbutton1", L"false", true}, {L"autohidescroll", L"no", true}, {L"thumbhotimage", L"t.png", true},
               {L"railpushedimage", L"file='r.png' corner='1,1,1,1'", true}, {L"width", L"14", true}};
  // The order matters: the range must be 300 before the value 120 is set, or the default range of
  // 100 would cut it down.
  for (const Case& c : cases) EXPECT_EQ(bar.SetAttribute(c.name, c.value).applied(), c.applied) << c.name;
  EXPECT_FALSE(bar.IsHorizontal()) << "only the exact text true turns the bar";
  EXPECT_EQ(bar.GetLineSize(), 15);
  EXPECT_EQ(bar.GetThumbMinLength(), 30);
  EXPECT_EQ(bar.GetScrollRange(), 300);
  EXPECT_EQ(bar.GetScrollPos(), 120);
  EXPECT_FALSE(bar.IsShowButton1());
  EXPECT_FALSE(bar.IsAutoHideScroll());
  EXPECT_TRUE(bar.SetAttribute(L"hor", L"true").applied());
  EXPECT_TRUE(bar.IsHorizontal());
  // Turning the bar sets the default thickness of 16 again; the width given above does not carry
  // over.
  EXPECT_EQ(bar.GetFixedHeight(), 16);
  EXPECT_EQ(bar.GetFixedWidth(), 0);
  // Leaves the shared scaler at 100 % for tests that do not set it themselves.
  ui::DpiScaler::Instance().SetForTesting(100, false);
}

TEST_F(LoneScrollBar, HeldArrowScrollsAtPressThenRepeatsAfterFiveTicksUntilRelease) {
  bar_->SetLineSize(8);
  Send(EventType::ButtonDown, 7, 95);
  EXPECT_EQ(bar_->GetButton2State(), ui::kControlStatePushed);
  EXPECT_EQ(bar_->GetScrollPos(), 8);
  // These five ticks are the delay before repeating, so the position still shows only the step
  // made by the press.
  Ticks(5);
  EXPECT_EQ(bar_->GetScrollPos(), 8);
  // Three repeats of 8 are added to the first step: 8 + 24 = 32.
  Ticks(3);
  EXPECT_EQ(bar_->GetScrollPos(), 32);
  Send(EventType::ButtonUp, 7, 95);
  EXPECT_FALSE(bar_->IsRepeating());
  EXPECT_EQ(bar_->GetButton2State(), ui::kControlStateNormal);
  // Ten more ticks would move the position if the release had left the timer running.
  Ticks(10);
  EXPECT_EQ(bar_->GetScrollPos(), 32);
}

TEST_F(LoneScrollBar, FirstArrowAndRailStepBack) {
  bar_->SetScrollPos(500);
  bar_->SetLineSize(8);
  Send(EventType::ButtonDown, 7, 5);
  Send(EventType::ButtonUp, 7, 5);
  EXPECT_EQ(bar_->GetScrollPos(), 492);
  // The rail before the thumb pages back by the bar's length.
  ASSERT_GT(bar_->GetThumbRect().top, 16);
  // y 15 lies just past the first arrow, and the thumb must start below it for this press to hit
  // the rail. The page is 100, so 492 becomes 392.
  Send(EventType::ButtonDown, 7, 15);
  Send(EventType::ButtonUp, 7, 15);
  EXPECT_EQ(bar_->GetScrollPos(), 392);
}

TEST_F(LoneScrollBar, DraggedThumbMovesThePositionOnTheNextTick) {
  // With range 100 the thumb is 36 long and has 36 pixels to travel, which makes the drag easy to
  // compute.
  bar_->SetScrollRange(100);
  const RECT thumb = bar_->GetThumbRect();  // 14 .. 50
  Send(EventType::ButtonDown, 7, thumb.top + 5);
  EXPECT_EQ(bar_->GetThumbState(), ui::kControlStatePushed);
  // Only the distance from the press counts, not where the thumb was held: 18 of 36 pixels is half
  // the range, 50.
  Send(EventType::MouseMove, 7, thumb.top + 5 + 18);
  EXPECT_EQ(bar_->GetScrollPos(), 0) << "the position follows on the timer";
  Ticks(1);
  EXPECT_EQ(bar_->GetScrollPos(), 50);
  Send(EventType::MouseMove, 7, thumb.top + 5 + 500);
  Ticks(1);
  EXPECT_EQ(bar_->GetScrollPos(), 100) << "clamped to the range";
  Send(EventType::ButtonUp, 7, 300);
  EXPECT_EQ(bar_->GetThumbState(), ui::kControlStateNormal) << "released outside the bar";
  // At the end of the range the thumb touches the second arrow, which starts at 86.
  EXPECT_EQ(bar_->GetThumbRect().bottom, 86);
}

TEST_F(LoneScrollBar, DisabledBarIgnoresPresses) {
  bar_->SetEnabled(false);
  // The same press scrolls an enabled bar and starts its timer.
  Send(EventType::ButtonDown, 7, 95);
  EXPECT_EQ(bar_->GetScrollPos(), 0);
  EXPECT_FALSE(bar_->IsRepeating());
  EXPECT_EQ(bar_->GetThumbState(), ui::kControlStateDisabled);
}

TEST_F(LoneScrollBar, TimerOfADeadBarNeverRuns) {
  Send(EventType::ButtonDown, 7, 95);
  // Without a live timer here the rest would prove nothing.
  ASSERT_EQ(clock_.LiveTimers(), 1u);
  bar_.reset();
  EXPECT_EQ(clock_.LiveTimers(), 0u);
  // A timer left behind would now call into the destroyed bar.
  Ticks(10);
}

TEST_F(LoneScrollBar, DoubleClickWithoutReleaseKeepsOneTimer) {
  Send(EventType::ButtonDown, 7, 95);
  // The double click comes as a second press with no release between; a second timer would repeat
  // the scrolling twice as fast.
  Send(EventType::InternalDoubleClick, 7, 95);
  EXPECT_EQ(clock_.LiveTimers(), 1u);
}

}  // namespace

/*
 * Plays control animations on a hand-moved clock and checks what they leave behind: alpha,
 * visibility, render offset and live timers. Each test makes the clock before the control, so that
 * the players the control starts find it installed and it outlives them. AdvanceMs just moves the
 * time; the values follow at the next Tick, and RunUntilIdle repeats both until no timer is left.
 */
#include "ui/core/animation/control_animations.h"

#include <gtest/gtest.h>

#include "ui/core/animation/manual_animation_clock.h"
#include "ui/core/control/control.h"

namespace {

using ui::Control;

TEST(ControlAnimations, DisappearHidesWhenTheAlphaFadeReachesZero) {
  ManualAnimationClock clock;
  Control control;
  ASSERT_TRUE(control.SetAttribute(L"fadealpha", L"true").applied());
  control.SetFadeVisible(true);
  clock.RunUntilIdle();
  EXPECT_EQ(control.GetAlpha(), 255);
  EXPECT_TRUE(control.IsVisible());

  control.SetFadeVisible(false);
  // Stops part-way through the fade-out: the control has to stay visible until its alpha is 0, or
  // the rest of the fade could not be seen.
  clock.AdvanceMs(125);
  clock.Tick();
  EXPECT_TRUE(control.IsVisible());
  EXPECT_GT(control.GetAlpha(), 0);
  EXPECT_LT(control.GetAlpha(), 255);
  clock.RunUntilIdle();
  EXPECT_EQ(control.GetAlpha(), 0);
  EXPECT_FALSE(control.IsVisible());
}

TEST(ControlAnimations, WithoutAppearanceAnimationsVisibilityChangesAtOnce) {
  ManualAnimationClock clock;
  Control control;
  control.SetAttribute(L"fadehot", L"true");  // not an appearance animation
  control.SetFadeVisible(false);
  EXPECT_FALSE(control.IsVisible());
  control.SetFadeVisible(true);
  EXPECT_TRUE(control.IsVisible());
  // No timer may have been started, since both changes above took effect without a tick.
  EXPECT_EQ(clock.LiveTimers(), 0u);
}

TEST(ControlAnimations, AppearAfterACompletedAppearanceEndsAtOnce) {
  ManualAnimationClock clock;
  Control control;
  control.SetAttribute(L"fadealpha", L"true");
  control.SetFadeVisible(true);
  clock.RunUntilIdle();
  control.SetFadeVisible(true);
  EXPECT_EQ(clock.LiveTimers(), 0u);
  EXPECT_EQ(control.GetAlpha(), 255);
}

TEST(ControlAnimations, AppearingAgainCancelsAPendingHide) {
  ManualAnimationClock clock;
  Control control;
  control.SetAttribute(L"fadealpha", L"true");
  control.SetFadeVisible(true);
  clock.RunUntilIdle();
  control.SetFadeVisible(false);
  // The fade-out is under way but not finished, so the hide is still to come. If the new
  // appearance left it pending, the control could end up hidden.
  clock.AdvanceMs(100);
  clock.Tick();
  control.SetFadeVisible(true);
  clock.RunUntilIdle();
  EXPECT_TRUE(control.IsVisible());
  EXPECT_EQ(control.GetAlpha(), 255);
}

TEST(ControlAnimations, SlidesMoveTheRenderOffsetToZero) {
  ManualAnimationClock clock;
  Control control;
  control.SetFixedWidth(80, false, false);
  control.SetAttribute(L"fadeinoutxfromright", L"true");
  control.SetFadeVisible(true);
  // The slide starts a full control width away, here the fixed 80, so the offset runs from -80 up
  // to 0.
  EXPECT_EQ(control.GetRenderOffset().x, -80);
  clock.AdvanceMs(50);
  clock.Tick();
  EXPECT_GT(control.GetRenderOffset().x, -80);
  EXPECT_LT(control.GetRenderOffset().x, 0);
  clock.RunUntilIdle();
  EXPECT_EQ(control.GetRenderOffset().x, 0);
}

TEST(ControlAnimations, TheHotFadeFollowsTheMouse) {
  ManualAnimationClock clock;
  Control control;
  control.SetAttribute(L"hotcolor", L"hot");
  control.SendEvent(ui::EventType::MouseEnter);
  clock.AdvanceMs(100);
  clock.Tick();
  EXPECT_EQ(control.GetHotAlpha(), 123);
  // The mouse leaves while the fade stands at 123, part-way up, and the value still has to come
  // back to 0.
  control.SendEvent(ui::EventType::MouseLeave);
  clock.RunUntilIdle();
  EXPECT_EQ(control.GetHotAlpha(), 0);
}

TEST(ControlAnimations, AControlDestroyedMidAnimationIsNeverCalledAgain) {
  ManualAnimationClock clock;
  int invalidations = 0;
  struct Counted : Control {
    int* count = nullptr;
    void Invalidate() override {
      ++*count;
      Control::Invalidate();
    }
  };
  auto* control = new Counted();
  control->count = &invalidations;
  control->SetAttribute(L"fadealpha", L"true");
  control->SetFadeVisible(true);
  clock.AdvanceMs(50);
  clock.Tick();
  // Makes sure that the fade is still running; after a finished one the checks below would prove
  // nothing.
  ASSERT_EQ(clock.LiveTimers(), 1u);
  delete control;
  // Read after the delete, so that an invalidation during destruction does not count against the
  // tick below.
  const int seen = invalidations;
  EXPECT_EQ(clock.LiveTimers(), 0u);
  clock.AdvanceMs(50);
  clock.Tick();
  EXPECT_EQ(invalidations, seen);
}

}  // namespace

/*
 * Plays a three-frame GIF as a control's background on the real animation timers and checks which
 * frames are invalidated, when playback stops and who is told. A paint starts playback, then the
 * timers advance the frame while the test pumps messages until the state it waits for is reached.
 * The timer manager is one shared instance, so several tests also wait until it has nothing
 * pending.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "paint_test_kit.h"
#include "support/pump_messages.h"
#include "ui/core/animation/animation_timer_manager.h"
#include "ui/core/global_resources.h"
#include "ui/core/image/frame_delay.h"
#include "ui/core/image_info.h"
#include "ui/render/render_context_gdiplus.h"

namespace paint_test {
namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// Waiting for this lets callbacks left over from a stopped or deleted control come due inside the
// test, where any harm they do shows up.
bool TimersDrained() { return ui::AnimationTimerManager::Instance().PendingCount() == 0; }

class BkAnimationTest : public PaintTest {
 protected:
  BkAnimationTest() {
    surface_.Resize(4, 4);
    // Three frames (red, green, blue) shown for 50, 100 and 50 ms.
    gif_ = WriteFile(L"three.gif", AnimatedGif({0, 1, 2}, {5, 10, 5}));
  }

  std::unique_ptr<PaintedControl> Animated(const std::wstring& more) {
    auto control = MakeControl(RECT{0, 0, 4, 4});
    control->SetBkImage(ImageString(gif_, more));
    // Frames recorded while the image was being set are dropped, so the tests see only what
    // playback invalidates.
    control->invalidated_frames.clear();
    return control;
  }

  // Painting is also what starts playback, so some tests call this and ignore the color. The
  // surface is cleared first, so the pixel comes from this paint alone.
  uint32_t Shown(ui::Control& control) {
    surface_.Clear();
    control.AlphaPaint(&surface_, RECT{0, 0, 4, 4});
    return Pixels(surface_).At(1, 1);
  }

  std::wstring gif_;
  ui::RenderContext_GdiPlus surface_;
};

TEST_F(BkAnimationTest, FrameDelaysShorterThanBrowsersAllowAreLengthened) {
  const std::wstring path = WriteFile(L"six.gif", AnimatedGif({0, 1, 2, 3, 0, 1}, {0, 2, 3, 4, 5, 20}));
  auto image = ui::GlobalResources::GetImage(path);
  ASSERT_NE(image, nullptr);
  // GIF delays count in hundredths of a second. The delays 0 and 2 (0 and 20 ms) become 100 ms, 3
  // and 4 (30 and 40 ms) become 50 ms, and 5 and 20 stay at 50 and 200 ms.
  const int expected[] = {100, 100, 50, 50, 50, 200};
  for (int frame = 0; frame < 6; ++frame) EXPECT_EQ(ui::FramePlayDelayMs(*image, frame), expected[frame]) << frame;
  // A frame index past the last one has no delay, and neither does a still image.
  EXPECT_EQ(ui::FramePlayDelayMs(*image, 6), 0);
  auto still = ui::GlobalResources::GetImage(WritePng(L"still.png", 2, 2, kRed));
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(ui::FramePlayDelayMs(*still, 0), 0);
}

TEST_F(BkAnimationTest, ABackgroundPlaysItsLoopsOnTheTimersThenStopsOnItsLastFrameAndSaysSo) {
  auto control = Animated(L"playcount='2'");
  std::vector<ui::Control*> ends;
  control->AttachAnimationEndEvent(1, [&ends](ui::EventArgs* args) {
    EXPECT_EQ(args->type, ui::EventType::None);
    ends.push_back(args->sender);
    return true;
  });

  // The first paint starts the animation; the frames follow on the 16 ms timers.
  Shown(*control);
  EXPECT_TRUE(control->GetBkImageRecord().playing);
  ASSERT_TRUE(PumpMessagesUntil([&ends] { return !ends.empty(); }));

  // Two loops of 0, 1, 2, then one more entry for frame 2, on which the animation comes to rest.
  EXPECT_EQ(control->invalidated_frames, (std::vector<int>{0, 1, 2, 0, 1, 2, 2}));
  EXPECT_EQ(ends, std::vector<ui::Control*>{control.get()});
  const ui::ImageDrawAttributes& bk = control->GetBkImageRecord();
  EXPECT_FALSE(bk.playing);
  EXPECT_EQ(bk.loops_played, 2);
  EXPECT_FALSE(control->IsPlayBkAnimation());
  // Callbacks still pending run before the next paint, so a late one that restarted playback or
  // raised a second end event would fail the checks below.
  ASSERT_TRUE(PumpMessagesUntil(TimersDrained));

  // Painted again it shows the last frame and does not start over.
  EXPECT_EQ(Shown(*control), kBlue);
  EXPECT_FALSE(control->GetBkImageRecord().playing);
  EXPECT_EQ(ends.size(), 1u);
}

TEST_F(BkAnimationTest, APlayCountOfZeroShowsTheFirstFrameStill) {
  auto control = Animated(L"playcount='0'");
  // A paint starts playback in the other tests; with a count of zero it must not.
  EXPECT_EQ(Shown(*control), kRed);
  EXPECT_FALSE(control->GetBkImageRecord().playing);
  EXPECT_TRUE(control->invalidated_frames.empty());
}

TEST_F(BkAnimationTest, HidingStopsTheFramesAndShowingAgainGoesOn) {
  auto control = Animated(L"");
  Shown(*control);
  // Waiting for frame 1 makes sure that playback is under way before the control is hidden.
  ASSERT_TRUE(PumpMessagesUntil([&control] { return control->GetBkImageRecord().current_frame == 1; }));
  control->SetVisible(false);
  EXPECT_FALSE(control->GetBkImageRecord().playing);
  ASSERT_TRUE(PumpMessagesUntil(TimersDrained));
  control->SetVisible(true);
  // Playing is checked after a paint, because a paint is what sets playback going.
  Shown(*control);
  EXPECT_TRUE(control->GetBkImageRecord().playing);
  ASSERT_TRUE(PumpMessagesUntil([&control] { return control->GetBkImageRecord().current_frame == 2; }));
}

TEST_F(BkAnimationTest, TheTimersOfADeadControlNeverRun) {
  auto control = Animated(L"");
  Shown(*control);
  ASSERT_TRUE(control->GetBkImageRecord().playing);
  // The control dies while its animation is playing. Pumping until nothing is pending gives a
  // callback that still used it the chance to run and fail here.
  control.reset();
  ASSERT_TRUE(PumpMessagesUntil(TimersDrained));
}

TEST_F(BkAnimationTest, AnEndHandlerMayDeleteItsControl) {
  // Ownership is released because the handler deletes the control; a unique_ptr would delete it a
  // second time.
  auto* control = Animated(L"playcount='1'").release();
  bool deleted = false;
  control->AttachAnimationEndEvent(1, [&control, &deleted](ui::EventArgs*) {
    delete control;
    deleted = true;
    return true;
  });
  // Attached second to the same event, so it would run after the deletion unless the dispatch
  // stops once the control is gone.
  control->AttachAnimationEndEvent(1, [](ui::EventArgs*) {
    ADD_FAILURE() << "a handler ran after its control was deleted";
    return true;
  });
  Shown(*control);
  ASSERT_TRUE(PumpMessagesUntil([&deleted] { return deleted; }));
  ASSERT_TRUE(PumpMessagesUntil(TimersDrained));
}

}  // namespace
}  // namespace paint_test

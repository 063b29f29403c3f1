#include "ui/core/animation/animation_timer_manager.h"
#include "ui/core/control/control.h"
#include "ui/core/image/frame_delay.h"
#include "ui/core/image_info.h"

// The frame animation of an animated background image, driven by the animation timers. Every
// timer belongs to the background-animation flag: revoking it, or the control's death, ends the
// ticks.
namespace ui {

namespace {

bool PlayRuleHolds(const ImageDrawAttributes& bk) {
  if (bk.play_count < 0) return true;
  if (bk.play_count == 0) return bk.playing;
  return bk.loops_played < bk.play_count;
}

}  // namespace

void Control::PlayBkAnimation() {
  if (!IsBkImageAnimated()) return;
  ImageDrawAttributes& bk = bk_image_;
  if (!PlayRuleHolds(bk)) {
    StopBkAnimation();
    return;
  }
  const ImageInfo& image = *bk.image;
  auto start_timer = [this](int delay) {
    AnimationTimerManager::Instance().AddTimer(bk_animation_flag_.GetOrCreateWeakFlag(),
                                               [this] { PlayBkAnimation(); }, static_cast<uint32_t>(delay), -1);
  };

  if (!bk.playing) {
    bk.current_frame = 0;
    bk_animation_flag_.Revoke();
    const int delay = FramePlayDelayMs(image, 0);
    if (delay <= 0) return;
    bk.playing = true;
    start_timer(delay);
    Invalidate();
    return;
  }

  const int old_delay = FramePlayDelayMs(image, bk.current_frame);
  if (++bk.current_frame >= image.frame_count()) {
    bk.current_frame = 0;
    ++bk.loops_played;
  }
  const int new_delay = FramePlayDelayMs(image, bk.current_frame);
  if (!PlayRuleHolds(bk)) {
    StopBkAnimationAtEnd();  // may destroy the control: nothing follows it
    return;
  }
  if (old_delay == 0 || new_delay == 0) {
    StopBkAnimation();
  } else if (old_delay != new_delay) {
    bk_animation_flag_.Revoke();
    start_timer(new_delay);
  }
  Invalidate();
}

void Control::StopBkAnimationAtEnd() {
  play_bk_animation_ = false;
  if (bk_image_.image) bk_image_.current_frame = bk_image_.image->frame_count() - 1;
  StopBkAnimation();
  Invalidate();
  auto handlers = animation_end_handlers_.find(1);
  if (handlers == animation_end_handlers_.end()) return;
  EventArgs args;
  args.type = EventType::None;
  args.sender = this;
  // A handler may delete the control: the list notices its own end and stops.
  handlers->second.Invoke(&args);
}

}  // namespace ui

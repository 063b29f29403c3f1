#pragma once

#include <cstdint>

#include "ui/core/window/frame_clock.h"

namespace ui {

// The frame a window has asked for and not painted yet: by which road it was asked, and by when
// its paint should have come. What was asked of the system may never be delivered (an update
// region that a minimise, a shrink or the screen's edge clipped away; a message, a timer or an
// animation's step that did not come), so a request is never trusted for ever: a few frames past
// its due time it counts as lost, and the next change asks again. UI thread only.
class FrameRequest {
 public:
  enum class Road {
    kNone,
    kUpdateRegion,   // rectangles invalidated: the system's WM_PAINT
    kFrameMessage,   // the window's own posted frame message
    kFrameTimer,     // the window's frame timer, then one of the two above
    kAnimationTick,  // right after the animation timers' next poll, the frame timer behind it
  };

  // How long past its due time a request is taken as lost: a few frames, so that a paint that is
  // only slow to come (the system sends WM_PAINT once the queue is empty) is not asked twice.
  static constexpr int64_t kLostAfterMicros = 4 * FrameClock::kFrameMicros;

  bool IsPending() const { return road_ != Road::kNone; }
  Road road() const { return road_; }
  // Times are microseconds of the runtime's monotonic clock.
  void Wait(Road road, int64_t due_us) {
    road_ = road;
    due_us_ = due_us;
  }
  void Clear() { road_ = Road::kNone; }
  bool IsLost(int64_t now_us) const { return IsPending() && now_us - due_us_ > kLostAfterMicros; }

 private:
  Road road_ = Road::kNone;
  int64_t due_us_ = 0;
};

}  // namespace ui

#include "runtime/monotonic_clock.h"
#include "ui/core/animation/animation_timer_manager.h"
#include "ui/core/window/window.h"

namespace ui {

// A control change costs a rectangle in the window's list; the system hears of it once per
// frame. Each call to the system is a round trip to the window server (under Wine about as
// slow as painting a small control), and a layered window's hand-over costs the same whatever
// changed, so changes are gathered into one paint per frame.
void Window::Invalidate(const RECT& rect) {
  if (!hwnd_) return;
  dirty_.Add(rect);
  if (!dirty_.IsEmpty()) RequestFrame();
}

void Window::RequestFrame() {
  // A paint in progress takes what is added meanwhile, or asks for the next frame when it ends.
  if (frame_requested_ || painting_ || !hwnd_) return;
  // A hidden window is not painted: what changes keeps waiting in the dirty list for the show.
  if (!IsWindowVisible(hwnd_)) return;
  frame_requested_ = true;
  const int64_t wait = frame_clock_.WaitMs(nbase::MonotonicMicros());
  if (wait == 0 && JoinAnimationTick()) return;
  if (wait == 0) {
    AskForPaint();
    return;
  }
  // The window's own timer: it fires on the window's thread, whichever thread that is.
  frame_timer_set_ = SetTimer(hwnd_, kFrameTimerId, static_cast<UINT>(wait), nullptr) != 0;
  if (!frame_timer_set_) AskForPaint();
}

// A change made just before an animation's next step (a poster dot chosen as the posters start to
// scroll) is painted with that step: one frame instead of two, and under Wine each frame's
// hand-over costs the same whatever changed. The step comes within one frame; the timer covers
// a tick that comes late.
bool Window::JoinAnimationTick() {
  AnimationTimerManager* animations = AnimationTimerManager::OfThisThread();
  if (!animations || !animations->TimerRunsAtNextPoll()) return false;
  animations->AfterNextPoll(GetOrCreateWeakFlag(), [this] { OnFrameTimer(); });
  frame_timer_set_ = SetTimer(hwnd_, kFrameTimerId, kLateAnimationTickMs, nullptr) != 0;
  return true;
}

void Window::StopFrameTimer() {
  if (!frame_timer_set_) return;
  KillTimer(hwnd_, kFrameTimerId);
  frame_timer_set_ = false;
}

void Window::OnFrameTimer() {
  StopFrameTimer();
  if (frame_requested_) AskForPaint();
}

void Window::AskForPaint() {
  if (!hwnd_) return;
  if (!IsWindowVisible(hwnd_)) {
    // Hidden with an owner since the frame was asked for: the system would never send the
    // paint, and every later request would wait for it.
    frame_requested_ = false;
    return;
  }
  if (dirty_.IsEmpty()) {
    // Nothing for an update region: a new alpha to hand over, or a first show.
    PostMessageW(hwnd_, kFrameMessage, 0, 0);
    return;
  }
  // The system sends one WM_PAINT once the queue is empty; what changes until then joins it.
  for (const RECT& rect : dirty_.rects()) ::InvalidateRect(hwnd_, &rect, FALSE);
}

// Shows and hides are seen here, not at WM_SHOWWINDOW: that comes while the window is still
// hidden, when a frame asked for would never reach the system.
void Window::OnWindowPosChanged(const WINDOWPOS* pos) {
  if (!pos || !(pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))) return;
  // A hidden window gets no WM_PAINT: a frame asked for before the hide would never come and
  // would hold back every later request. The frame is asked for again at the show.
  StopFrameTimer();
  frame_requested_ = false;
  if (!(pos->flags & SWP_SHOWWINDOW)) return;
  // The system may have dropped the surface of a hidden window, and a layered window gets no
  // WM_PAINT for being shown: the first frame hands over the whole surface, with what changed
  // while the window was hidden painted into it.
  presented_alpha_ = -1;
  RequestFrame();
}

void Window::OnFadeStep(int alpha) {
  if (!root_) return;
  alpha_ = alpha;
  if (layered_) {
    // Only the constant alpha changes: the surface is handed over again, not repainted.
    RequestFrame();
    return;
  }
  Invalidate(root_->GetPos(true));
}

}  // namespace ui

#include "runtime/monotonic_clock.h"
#include "ui/core/animation/animation_timer_manager.h"
#include "ui/core/window/window.h"

namespace ui {

using Road = FrameRequest::Road;

// A control change costs a rectangle in the window's list; the system hears of it once per
// frame. Each call to the system is a round trip to the window server (under Wine about as
// slow as painting a small control), and a layered window's hand-over costs the same whatever
// changed, so changes are gathered into one paint per frame.
void Window::Invalidate(const RECT& rect) {
  if (!hwnd_) return;
  dirty_.Add(rect);
  if (!dirty_.IsEmpty()) RequestFrame();
}

bool Window::IsFrameDue() const { return frame_clock_.WaitMs(nbase::MonotonicMicros()) == 0; }

bool Window::ShowsFrames() const { return hwnd_ && IsWindowVisible(hwnd_) && !IsIconic(hwnd_); }

void Window::RequestFrame() {
  // A paint in progress takes what is added meanwhile, or asks for the next frame when it ends.
  if (painting_ || !hwnd_) return;
  const int64_t now = nbase::MonotonicMicros();
  if (frame_.IsPending()) {
    if (!frame_.IsLost(now)) return;
    // Long overdue: what was asked never reached the window. Asked again by the window's own
    // message, which no clipping can drop.
    DropFrame();
    if (ShowsFrames()) PostFrameMessage(now);
    return;
  }
  // A hidden or minimised window is not painted: what changes keeps waiting in the dirty list
  // for the show or the restore.
  if (!ShowsFrames()) return;
  const int64_t wait = frame_clock_.WaitMs(now);
  if (wait == 0) {
    if (!JoinAnimationTick(now)) AskForPaint();
    return;
  }
  // The window's own timer: it fires on the window's thread, whichever thread that is.
  if (StartFrameTimer(wait)) {
    frame_.Wait(Road::kFrameTimer, now + wait * 1000);
    return;
  }
  AskForPaint();
}

// A change made just before an animation's next step (a poster dot chosen as the posters start to
// scroll) is painted with that step: one frame instead of two, and under Wine each frame's
// hand-over costs the same whatever changed. The step comes within one frame; the timer covers
// a tick that comes late, or never.
bool Window::JoinAnimationTick(int64_t now_us) {
  AnimationTimerManager* animations = AnimationTimerManager::OfThisThread();
  if (!animations || !animations->TimerRunsAtNextPoll()) return false;
  if (!StartFrameTimer(kLateAnimationTickMs)) return false;
  animations->AfterNextPoll(GetOrCreateWeakFlag(), [this] { OnFrameTimer(); });
  frame_.Wait(Road::kAnimationTick, now_us + kLateAnimationTickMs * 1000);
  return true;
}

bool Window::StartFrameTimer(int64_t milliseconds) {
  frame_timer_set_ = SetTimer(hwnd_, kFrameTimerId, nbase::FiniteWaitMilliseconds(milliseconds), nullptr) != 0;
  return frame_timer_set_;
}

void Window::StopFrameTimer() {
  if (!frame_timer_set_) return;
  KillTimer(hwnd_, kFrameTimerId);
  frame_timer_set_ = false;
}

void Window::OnFrameTimer() {
  StopFrameTimer();
  // A timer message or a tick of a request since answered or asked anew asks for nothing.
  const Road road = frame_.road();
  if (road == Road::kFrameTimer || road == Road::kAnimationTick) AskForPaint();
}

void Window::AskForPaint() {
  if (!ShowsFrames()) {
    // Hidden or minimised since the frame was asked for: the show or the restore asks again.
    DropFrame();
    return;
  }
  const int64_t now = nbase::MonotonicMicros();
  // The system sends one WM_PAINT once the queue is empty; what changes until then joins it.
  if (InvalidateDirtyRects()) {
    frame_.Wait(Road::kUpdateRegion, now);
    return;
  }
  // Nothing for an update region: a new alpha to hand over, a first show, or changes that lie
  // where the system clips an update region away (outside the client area, beyond the screen).
  PostFrameMessage(now);
}

bool Window::InvalidateDirtyRects() {
  RECT client;
  if (!GetClientRect(hwnd_, &client)) return false;
  // The virtual screen in client coordinates.
  POINT origin{0, 0};
  ClientToScreen(hwnd_, &origin);
  const int screen_left = GetSystemMetrics(SM_XVIRTUALSCREEN) - origin.x;
  const int screen_top = GetSystemMetrics(SM_YVIRTUALSCREEN) - origin.y;
  const RECT screen{screen_left, screen_top, screen_left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                    screen_top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  RECT paintable;
  if (!IntersectRect(&paintable, &client, &screen)) return false;
  bool invalidated = false;
  for (const RECT& rect : dirty_.rects()) {
    RECT part;
    if (!IntersectRect(&part, &rect, &paintable)) continue;
    ::InvalidateRect(hwnd_, &part, FALSE);
    invalidated = true;
  }
  return invalidated;
}

void Window::PostFrameMessage(int64_t now_us) {
  frame_.Wait(Road::kFrameMessage, now_us);
  // A full queue takes no message: the next change asks again.
  if (!PostMessageW(hwnd_, kFrameMessage, 0, 0)) frame_.Clear();
}

void Window::DropFrame() {
  StopFrameTimer();
  frame_.Clear();
}

// A minimise clips the update region to the minimised client area and drops it, a shrink clips it
// to the new size, and a hidden or minimised window gets no paint at all: a frame asked of the
// system that way may never come, and is asked for again from the window's own list. A frame
// that waits for the window's own timer, message or animation step still comes: it is kept, so
// that a resize dragged on does not put it off again and again.
void Window::RestartFrame(bool hand_over_whole) {
  // The system may have dropped the surface of a hidden or minimised window, and a layered window
  // gets no WM_PAINT for coming back: the next frame hands over the whole surface, with what
  // changed meanwhile painted into it.
  if (hand_over_whole) presented_alpha_ = -1;
  if (frame_.road() == Road::kUpdateRegion || !ShowsFrames()) DropFrame();
  RequestFrame();
}

bool Window::CameBackFromMinimised() {
  const bool minimised = IsIconic(hwnd_) != FALSE;
  const bool back = minimised_ && !minimised;
  minimised_ = minimised;
  return back;
}

// Shows and hides are seen here, not at WM_SHOWWINDOW: that comes while the window is still
// hidden, when a frame asked for would never reach the system.
void Window::OnWindowPosChanged(const WINDOWPOS* pos) {
  if (!pos) return;
  const bool shown = (pos->flags & SWP_SHOWWINDOW) != 0;
  const bool resized = !(pos->flags & SWP_NOSIZE);
  if (!shown && !resized && !(pos->flags & SWP_HIDEWINDOW)) return;
  const bool restored = CameBackFromMinimised();
  RestartFrame(shown || restored);
}

// WM_SIZE follows the position change that made it, but may also come alone (a form that takes
// WM_WINDOWPOSCHANGED itself): the size change restarts the frame here too.
void Window::OnResized() { RestartFrame(CameBackFromMinimised()); }

// About to be hidden: no paint will come.
void Window::OnShowWindow(WPARAM show) {
  if (!show) DropFrame();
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

/*
 * Turns keys, wheel, touch and hover into scrolling or fading of the bars, and finds controls
 * within scrolled content. HandleEvent picks one direction for an event: vertical while that bar
 * can scroll and is enabled, otherwise horizontal on the same terms, and Control receives what the
 * chosen direction leaves. A touch drag runs from down through moves to up, with mouse focus
 * marking it as running and last_touch_point_ holding the position to measure from.
 */
#include <cstdlib>

#include "ui/controls/scroll_bar/scroll_bar.h"
#include "ui/core/box/scrollable_box.h"

namespace ui {

namespace {

// Relies on the order of the EventType enumerators: one added between MouseMove and ScrollWheel
// counts as a mouse event too.
bool IsMouseEvent(EventType type) {
  return type >= EventType::MouseMove && type <= EventType::ScrollWheel;
}

}  // namespace

void ScrollableBox::HandleEvent(EventArgs& event) {
  if (!mouse_enabled_ && IsMouseEvent(event.type)) {
    if (parent_) {
      parent_->DispatchEvent(event);
    } else {
      Control::HandleEvent(event);
    }
    return;
  }
  if (CanScroll(vbar_.get()) && vbar_->IsEnabled()) {
    // A false goes on to Control, not to the horizontal branch, so the wheel does not scroll
    // sideways while the vertical bar is active.
    if (HandleVerticalInput(event)) return;
  } else if (CanScroll(hbar_.get()) && hbar_->IsEnabled()) {
    if (HandleHorizontalInput(event)) return;
  }
  Control::HandleEvent(event);
}

bool ScrollableBox::HandleVerticalInput(EventArgs& event) {
  switch (event.type) {
    case EventType::KeyDown:
      if (!IsKeyboardEnabled()) return false;
      switch (event.key_char) {
        case VK_PRIOR: PageUp(); return true;
        case VK_NEXT: PageDown(); return true;
        case VK_HOME: HomeUp(); return true;
        case VK_END: EndDown(true, true); return true;
        case VK_UP: LineUp(-1, true); return true;
        case VK_DOWN: LineDown(-1, true); return true;
        default: return false;
      }
    case EventType::ScrollWheel: {
      if (!mouse_wheel_enabled_) return false;
      // The sign gives the direction and the magnitude the distance: 120 becomes LineUp(120), -120
      // becomes LineDown(120). The absolute value also keeps a delta of -1 from being read as one
      // scroll unit.
      const int delta = static_cast<int>(event.wparam);
      if (delta > 0) {
        LineUp(std::abs(delta), true);
      } else {
        LineDown(std::abs(delta), true);
      }
      return true;
    }
    case EventType::TouchDown:
    case EventType::PointerDown:
      if (!IsEnabled()) return false;
      SetMouseFocused(true);
      last_touch_point_ = event.mouse_point;
      return true;
    case EventType::TouchMove:
    case EventType::PointerUpdate: {
      if (!IsMouseFocused()) return false;
      const int dy = event.mouse_point.y - last_touch_point_.y;
      if (dy == 0) return true;
      // Moved on before scrolling so that the next move measures only its own step: y 200 to 215
      // gives ScrollUpBy(15), and a further move to 218 gives 3.
      last_touch_point_ = event.mouse_point;
      // The content follows the finger.
      if (dy > 0) {
        ScrollUpBy(dy);
      } else {
        ScrollDownBy(-dy);
      }
      return true;
    }
    case EventType::TouchUp:
    case EventType::PointerUp:
      if (!IsMouseFocused()) return false;
      SetMouseFocused(false);
      last_touch_point_ = event.mouse_point;
      return true;
    default:
      return false;
  }
}

// Page Up, Home and Up go left here, their opposites right. Touch is not consumed and goes on to
// Control.
bool ScrollableBox::HandleHorizontalInput(EventArgs& event) {
  switch (event.type) {
    case EventType::KeyDown:
      if (!IsKeyboardEnabled()) return false;
      switch (event.key_char) {
        case VK_PRIOR: PageLeft(); return true;
        case VK_NEXT: PageRight(); return true;
        case VK_HOME: HomeLeft(); return true;
        case VK_END: EndRight(); return true;
        case VK_UP: LineLeft(-1, true); return true;
        case VK_DOWN: LineRight(-1, true); return true;
        default: return false;
      }
    case EventType::ScrollWheel: {
      if (!mouse_wheel_enabled_) return false;
      const int delta = static_cast<int>(event.wparam);
      if (delta > 0) {
        LineLeft(std::abs(delta), true);
      } else {
        LineRight(std::abs(delta), true);
      }
      return true;
    }
    default:
      return false;
  }
}

bool ScrollableBox::MouseEnter(EventArgs& event) {
  if (!Box::MouseEnter(event)) return false;
  FadeBars(true);
  return true;
}

bool ScrollableBox::MouseLeave(EventArgs& event) {
  if (!Box::MouseLeave(event)) return false;
  FadeBars(false);
  return true;
}

void ScrollableBox::FadeBars(bool visible) {
  for (ScrollBar* bar : {vbar_.get(), hbar_.get()}) {
    if (!CanScroll(bar) || !bar->IsEnabled() || !bar->IsAutoHideScroll()) continue;
    // A dragged thumb keeps its bar while the pointer strays outside the box.
    if (!visible && bar->GetThumbState() != kControlStateNormal) continue;
    bar->SetFadeVisible(visible);
  }
}

Control* ScrollableBox::FindControl(const FindControlCallback& callback, void* data, UINT flags, POINT offset) {
  (void)offset;
  if ((flags & kFindVisible) && !IsVisible()) return nullptr;
  if ((flags & kFindEnabled) && !IsEnabled()) return nullptr;
  const bool hit_test = (flags & kFindHitTest) != 0;
  if (hit_test) {
    const RECT pos = GetPos(true);
    if (!data || !PtInRect(&pos, *static_cast<const POINT*>(data))) return nullptr;
  }
  // The bars are asked before the children because they are painted over them, and without the
  // scroll offset because they stay put while the content moves.
  for (ScrollBar* bar : {vbar_.get(), hbar_.get()}) {
    if (!bar) continue;
    if (Control* found = bar->FindControl(callback, data, flags)) return found;
  }
  if (hit_test && !GetMouseChildEnabled()) return Control::FindControl(callback, data, flags);
  // Children keep unscrolled rectangles: at position 200, a child laid out at y 250 appears at y
  // 50, so the search needs the offset to meet it.
  const SIZE scroll = GetScrollPos();
  return Box::FindControl(callback, data, flags, POINT{scroll.cx, scroll.cy});
}

}  // namespace ui

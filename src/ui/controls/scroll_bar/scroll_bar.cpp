/*
 * Keeps a scroll bar's range, position and parts, and turns mouse input into scrolling. With an
 * owner, a press, drag or repeat calls the owner's scrolling methods; without one, the bar moves
 * its own position. Each press starts a repeating timer, which repeats steps and also applies
 * drags: mouse moves just record an offset for the next tick. Changes of range or position
 * recompute the parts that hit testing uses, so parts_ matches the current state.
 */
#include "ui/controls/scroll_bar/scroll_bar.h"

#include <algorithm>
#include <climits>

#include "ui/core/animation/animation_clock.h"
#include "ui/core/box/scrollable_box.h"
#include "ui/core/window/window.h"

namespace ui {

namespace {

// Also the pace at which a drag is applied. With a delay of 5 ticks, the first repeated step comes
// on the sixth tick, about 300 ms after the press.
constexpr uint32_t kRepeatIntervalMs = 50;
// The press itself scrolled once: repetition starts with the tick after these.
constexpr int kRepeatDelayTicks = 5;
constexpr int kDefaultThickness = 16;

// Relies on the order of the enumeration: a new mouse event must be declared between these two
// values to be recognised.
bool IsMouseEvent(EventType type) {
  return type >= EventType::MouseMove && type <= EventType::ScrollWheel;
}

int Along(bool horizontal, POINT point) { return horizontal ? point.x : point.y; }

}  // namespace

ScrollBar::ScrollBar() {
  // Raw pixels: the skin's classes give the scaled thickness.
  fixed_width_ = kDefaultThickness;
  fixed_height_ = 0;
  float_ = true;
  release_on_focus_loss_ = true;
  for (StateImages* images : {&bk_images_, &button1_images_, &button2_images_, &thumb_images_, &rail_images_}) {
    images->SetControl(this);
  }
}

// Stops the timer, whose callback holds a plain pointer to this bar.
ScrollBar::~ScrollBar() { repeat_flag_.Revoke(); }

void ScrollBar::SetHorizontal(bool horizontal) {
  if (horizontal_ == horizontal) return;
  horizontal_ = horizontal;
  // The default thickness moves to the other side only if that side has none yet: 16 by 0 becomes
  // 0 by 16, but a height set earlier is kept.
  if (horizontal && fixed_height_ == 0) {
    fixed_height_ = kDefaultThickness;
    fixed_width_ = 0;
  } else if (!horizontal && fixed_width_ == 0) {
    fixed_width_ = kDefaultThickness;
    fixed_height_ = 0;
  }
  if (owner_) {
    owner_->Arrange();
  } else {
    ArrangeAncestor();
  }
}

// A negative range counts as 0. The position is cut to the new range, so 300 becomes 200 when the
// range shrinks to 200. A bar without range hides, and gaining one shows it again unless it hides
// automatically.
void ScrollBar::SetScrollRange(int64_t range) {
  if (range == range_) return;
  range_ = std::max<int64_t>(range, 0);
  scroll_pos_ = std::min(scroll_pos_, range_);
  if (range_ == 0) {
    SetVisible(false);
  } else if (!visible_ && !auto_hide_) {
    SetFadeVisible(true);
  }
  Relayout();
}

// Moves the bar alone and does not tell the owner, so the owner can call it to follow its content
// without starting another scroll.
void ScrollBar::SetScrollPos(int64_t pos) {
  if (pos == scroll_pos_) return;
  scroll_pos_ = std::clamp<int64_t>(pos, 0, range_);
  Relayout();
}

void ScrollBar::SetThumbMinLength(int length) {
  thumb_min_length_ = length;
  Relayout();
}

void ScrollBar::SetShowButton1(bool show) {
  show_button1_ = show;
  Relayout();
}

void ScrollBar::SetShowButton2(bool show) {
  show_button2_ = show;
  Relayout();
}

// A negative fixed size counts as no thickness.
int ScrollBar::Thickness() const { return std::max(horizontal_ ? fixed_height_ : fixed_width_, 0); }

int ScrollBar::Length() const { return horizontal_ ? pos_.right - pos_.left : pos_.bottom - pos_.top; }

ScrollBarMetrics ScrollBar::Metrics() const {
  ScrollBarMetrics metrics;
  metrics.bar = pos_;
  metrics.horizontal = horizontal_;
  metrics.thickness = Thickness();
  metrics.show_button1 = show_button1_;
  metrics.show_button2 = show_button2_;
  metrics.range = range_;
  metrics.pos = scroll_pos_;
  metrics.thumb_min_length = thumb_min_length_;
  return metrics;
}

// Must follow any change to a value that Metrics reads, or the drawn parts and the hit tests would
// keep the old geometry.
void ScrollBar::Relayout() {
  parts_ = LayOutScrollBar(Metrics());
  Invalidate();
}

void ScrollBar::SetPos(RECT rect) {
  Control::SetPos(rect);
  parts_ = LayOutScrollBar(Metrics());
}

void ScrollBar::SetVisible(bool visible) {
  if (visible_ == visible) return;
  // The place it leaves must be drawn again; a hidden control invalidates nothing.
  if (!visible) Invalidate();
  const bool was_visible = IsVisible();
  visible_ = visible;
  focused_ = false;
  // A hidden bar must not go on receiving the keyboard.
  if (!visible && window_ && window_->GetFocus() == this) window_->SetFocus(nullptr);
  // The owner places its bars itself: only the bar is arranged again.
  if (IsVisible() != was_visible) ArrangeSelf();
}

void ScrollBar::SetEnabled(bool enabled) {
  Control::SetEnabled(enabled);
  const int part_state = enabled ? kControlStateNormal : kControlStateDisabled;
  button1_state_ = button2_state_ = thumb_state_ = part_state;
}

void ScrollBar::SetFocus() {
  // The owner takes the focus, so using the bar leaves the keyboard with the content.
  if (owner_) {
    owner_->SetFocus();
    return;
  }
  Control::SetFocus();
}

void ScrollBar::ClearImageCache() {
  Control::ClearImageCache();
  for (StateImages* images : {&bk_images_, &button1_images_, &button2_images_, &thumb_images_, &rail_images_}) {
    images->ClearCachedImages();
  }
}

bool ScrollBar::MouseEnter(EventArgs& event) {
  if (!Control::MouseEnter(event)) return false;
  button1_state_ = button2_state_ = thumb_state_ = kControlStateHot;
  return true;
}

bool ScrollBar::MouseLeave(EventArgs& event) {
  if (!Control::MouseLeave(event)) return false;
  button1_state_ = button2_state_ = thumb_state_ = kControlStateNormal;
  return true;
}

// Cases that return keep the event from the owner; those that break also pass it on. Events not
// named here, such as the wheel, therefore reach the owner and scroll its content. With the mouse
// disabled, mouse events go straight to the owner.
void ScrollBar::HandleEvent(EventArgs& event) {
  const EventType type = event.type;
  if (!mouse_enabled_ && IsMouseEvent(type)) {
    if (owner_) owner_->DispatchEvent(event);
    return;
  }
  switch (type) {
    case EventType::InternalSetFocus:
    case EventType::InternalKillFocus:
    case EventType::InternalMenu:
      return;
    case EventType::InternalDoubleClick:
    case EventType::ButtonDown:
    case EventType::PointerDown:
      Press(event);
      return;
    case EventType::MouseMove:
    case EventType::PointerUpdate:
      if (!IsMouseFocused()) return;
      // Measured from the point of the press, not from the last move, so rounding errors do not
      // add up. The bar scrolls to the result at the next timer tick.
      drag_offset_ = DragOffset(Along(horizontal_, event.mouse_point) - Along(horizontal_, drag_start_point_), range_,
                                ThumbTravel(Metrics(), parts_.thumb));
      return;
    case EventType::MouseEnter:
      MouseEnter(event);
      break;
    case EventType::MouseLeave:
      MouseLeave(event);
      break;
    case EventType::ButtonUp:
    case EventType::PointerUp:
      Release(event);
      return;
    case EventType::SetCursor:
      if (cursor_type_ == kCursorHand || cursor_type_ == kCursorArrow) {
        ::SetCursor(LoadCursorW(nullptr, cursor_type_ == kCursorHand ? IDC_HAND : IDC_ARROW));
        return;
      }
      break;
    default:
      break;
  }
  if (owner_) owner_->DispatchEvent(event);
}

void ScrollBar::Press(const EventArgs& event) {
  if (!IsEnabled()) return;
  drag_offset_ = 0;
  repeat_ticks_ = 0;
  // One timer per press, even when a double click follows a press that was not released.
  repeat_flag_.Revoke();
  AnimationClock::Current()->AddRepeatingTimer(repeat_flag_.GetOrCreateWeakFlag(),
                                               repeat_flag_.MakeWeakCallback([this] { OnRepeatTimer(); }),
                                               kRepeatIntervalMs);
  // The owner's scrolling runs its handlers, which may destroy the owner and this bar with it.
  const std::weak_ptr<nbase::WeakFlag> alive = GetOrCreateWeakFlag();
  const POINT point = event.mouse_point;
  if (PtInRect(&parts_.button1, point)) {
    button1_state_ = kControlStatePushed;
    StepLine(true);
  } else if (PtInRect(&parts_.button2, point)) {
    button2_state_ = kControlStatePushed;
    StepLine(false);
  } else if (PtInRect(&parts_.thumb, point)) {
    thumb_state_ = kControlStatePushed;
    SetMouseFocused(true);
    drag_start_point_ = point;
    drag_start_pos_ = scroll_pos_;
  } else if (const int side = SideOfThumb(point)) {
    StepPage(side < 0);
  }
  if (alive.expired()) return;
  // The base class takes a modifiable event, while the caller's is const.
  EventArgs copy = event;
  Control::ButtonDown(copy);
}

void ScrollBar::Release(const EventArgs& event) {
  drag_offset_ = 0;
  repeat_ticks_ = 0;
  // Ends repetition before the states change, so no tick acts on a finished press.
  repeat_flag_.Revoke();
  if (thumb_state_ == kControlStatePushed) {
    thumb_state_ = PtInRect(&pos_, event.mouse_point) ? kControlStateHot : kControlStateNormal;
  }
  for (int* state : {&button1_state_, &button2_state_}) {
    if (*state != kControlStatePushed) continue;
    *state = kControlStateNormal;
    Invalidate();
  }
  EventArgs copy = event;
  ButtonUp(copy);
}

bool ScrollBar::ButtonUp(EventArgs& event) {
  if (IsMouseFocused()) {
    SetMouseFocused(false);
    Invalidate();
  }
  if (IsEnabled()) {
    const bool inside = PtInRect(&pos_, event.mouse_point) != FALSE;
    state_ = inside ? kControlStateHot : kControlStateNormal;
    hot_alpha_ = inside ? 255 : 0;
  }
  if (owner_ && auto_hide_) {
    const RECT owner_pos = owner_->GetPos(true);
    // A bar that hides automatically stays while the mouse is released over its owner, and fades
    // when the release is outside.
    if (!PtInRect(&owner_pos, event.mouse_point)) SetFadeVisible(false);
  }
  return true;
}

void ScrollBar::OnRepeatTimer() {
  ++repeat_ticks_;
  if (thumb_state_ == kControlStatePushed) {
    // A thumb pressed at position 100 and dragged by an offset of 40 asks for 140, whatever
    // scrolling took place in between.
    const int64_t target = drag_start_pos_ + drag_offset_;
    if (owner_) {
      SIZE pos = owner_->GetScrollPos();
      // The owner's position is a SIZE of 32-bit values, so the 64-bit target is limited before
      // the cast. The other axis keeps the value just read.
      const LONG along = static_cast<LONG>(std::clamp<int64_t>(target, INT_MIN, INT_MAX));
      (horizontal_ ? pos.cx : pos.cy) = along;
      owner_->SetScrollPos(pos);
    } else if (target != scroll_pos_) {
      SetScrollPos(target);
    }
    return;
  }
  // The delay applies to buttons and rail; the thumb above follows from the first tick.
  if (repeat_ticks_ <= kRepeatDelayTicks) return;
  if (button1_state_ == kControlStatePushed) {
    StepLine(true);
  } else if (button2_state_ == kControlStatePushed) {
    StepLine(false);
  } else if (window_ && window_->GetHWND()) {
    // The rail: page until the thumb reaches the cursor.
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    ScreenToClient(window_->GetHWND(), &cursor);
    // Read afresh on each tick, so paging stops once the thumb is level with the cursor and turns
    // round if the cursor crosses to its other side.
    if (const int side = SideOfThumb(cursor)) StepPage(side < 0);
  }
}

// The owner's handlers may destroy this bar, so nothing here touches a member after the owner's
// call.
void ScrollBar::StepLine(bool back) {
  if (owner_) {
    if (horizontal_) {
      back ? owner_->LineLeft(-1, true) : owner_->LineRight(-1, true);
    } else {
      back ? owner_->LineUp(-1, true) : owner_->LineDown(-1, true);
    }
    return;
  }
  if (line_size_ != 0) MoveBy(back ? -line_size_ : line_size_);
}

void ScrollBar::StepPage(bool back) {
  if (owner_) {
    if (horizontal_) {
      back ? owner_->PageLeft() : owner_->PageRight();
    } else {
      back ? owner_->PageUp() : owner_->PageDown();
    }
    return;
  }
  // Without an owner, a page is the bar's own length in pixels.
  const int length = Length();
  if (length != 0) MoveBy(back ? -length : length);
}

// Limiting the target first lets SetScrollPos see that nothing changes: at 300 of 300, a step of
// 100 stays 300 and returns without a redraw.
void ScrollBar::MoveBy(int64_t delta) { SetScrollPos(std::clamp<int64_t>(scroll_pos_ + delta, 0, range_)); }

// The end is exclusive, as in PtInRect: for a thumb from 40 to 60, 39 gives -1, 40 to 59 give 0
// and 60 gives 1.
int ScrollBar::SideOfThumb(POINT point) const {
  const int along = Along(horizontal_, point);
  const int thumb_start = horizontal_ ? parts_.thumb.left : parts_.thumb.top;
  const int thumb_end = horizontal_ ? parts_.thumb.right : parts_.thumb.bottom;
  if (along < thumb_start) return -1;
  if (along >= thumb_end) return 1;
  return 0;
}

}  // namespace ui

/*
 * Adds scroll bars to a box and keeps their range, position and place in step with the content. A
 * layout pass arranges the children, compares the size they need with the view and updates the
 * vertical and then the horizontal bar, which may start a nested pass. Scrolling by line, page,
 * end or rectangle ends in SetScrollPos(), which moves the bars, repaints and reports the change.
 * The bars are kept apart from items_, so calls for the children must be passed on to them
 * separately. line_player_ animates line steps and end_bounce_player_ the jump to the end.
 */
#include "ui/core/box/scrollable_box.h"

#include <algorithm>
#include <cstdlib>

#include "ui/controls/scroll_bar/scroll_bar.h"
#include "ui/core/window/window.h"

namespace ui {

namespace {

// A layout whose content size depends on whether a bar takes room can flip the bar on every
// pass; nested passes beyond this are left to the next layout.
constexpr int kMaxRelayoutDepth = 4;

int Height(const RECT& rect) { return rect.bottom - rect.top; }
int Width(const RECT& rect) { return rect.right - rect.left; }

// The shift that shows [low, high) in [view_low, view_high): the start wins when the range is
// larger than the view.
LONG ShiftToShow(LONG low, LONG high, LONG view_low, LONG view_high) {
  // For a view of 0 to 100, the range 80 to 130 gives 30, and -20 to 10 gives -20.
  if (low < view_low || high - low > view_high - view_low) return low - view_low;
  return high > view_high ? high - view_high : 0;
}

}  // namespace

ScrollableBox::ScrollableBox(Layout* layout) : Box(layout) {}

ScrollableBox::~ScrollableBox() = default;

// A bar counts as scrolling by its range, not by its visibility; a missing bar does not scroll.
bool ScrollableBox::CanScroll(const ScrollBar* bar) { return bar && bar->GetScrollRange() != 0; }

void ScrollableBox::SetWindowAndParent(Window* window, Box* parent, bool init) {
  // The bars are not in items_, so the Box call below does not reach them.
  for (ScrollBar* bar : {vbar_.get(), hbar_.get()}) {
    if (bar) bar->SetWindowAndParent(window, this, init);
  }
  Box::SetWindowAndParent(window, parent, init);
}

void ScrollableBox::SetMouseEnabled(bool enabled) {
  for (ScrollBar* bar : {vbar_.get(), hbar_.get()}) {
    if (bar) bar->SetMouseEnabled(enabled);
  }
  Box::SetMouseEnabled(enabled);
}

void ScrollableBox::ClearImageCache() {
  Box::ClearImageCache();
  for (ScrollBar* bar : {hbar_.get(), vbar_.get()}) {
    if (bar) bar->ClearImageCache();
  }
}

bool ScrollableBox::HasVScrollRange() const { return CanScroll(vbar_.get()); }

bool ScrollableBox::HasScrollRange() const { return CanScroll(vbar_.get()) || CanScroll(hbar_.get()); }

SIZE ScrollableBox::GetScrollPos() const {
  SIZE pos{0, 0};
  if (CanScroll(hbar_.get())) pos.cx = static_cast<LONG>(hbar_->GetScrollPos());
  if (CanScroll(vbar_.get())) pos.cy = static_cast<LONG>(vbar_->GetScrollPos());
  return pos;
}

SIZE ScrollableBox::GetScrollRange() const {
  SIZE range{0, 0};
  if (hbar_) range.cx = static_cast<LONG>(hbar_->GetScrollRange());
  if (vbar_) range.cy = static_cast<LONG>(vbar_->GetScrollRange());
  return range;
}

// Layout.

void ScrollableBox::SetPos(RECT rect) {
  // Read before the layout, which may change the range and so lose the fact that the view was at
  // its end.
  const bool at_end = hold_end_ && CanScroll(vbar_.get()) && vbar_->GetScrollPos() == vbar_->GetScrollRange();
  SetPosInternal(rect);
  // The layout has just been done, so this call scrolls without arranging or animating.
  if (at_end && CanScroll(vbar_.get())) EndDown(false, false);
}

void ScrollableBox::SetPosInternal(RECT rect) {
  // Box::SetPos() is bypassed because it would arrange the children without leaving room for the
  // bars.
  Control::SetPos(rect);
  const RECT padding = GetLayout()->GetPadding();
  const RECT content{rect.left + padding.left, rect.top + padding.top, rect.right - padding.right,
                     rect.bottom - padding.bottom};
  const SIZE required = CalcRequiredSize(content);
  ProcessVScrollBar(rect, required.cy);
  ProcessHScrollBar(rect, required.cx);
}

SIZE ScrollableBox::CalcRequiredSize(const RECT& content) {
  if (items_.empty()) return SIZE{0, 0};
  RECT rect = content;
  if (!scroll_bar_float_) {
    // A bar takes room once it has a range; floating bars lie over the content and take none.
    if (CanScroll(vbar_.get())) rect.right -= vbar_->GetFixedWidth();
    if (CanScroll(hbar_.get())) rect.bottom -= hbar_->GetFixedHeight();
  }
  const SIZE required = GetLayout()->ArrangeChild(items_, rect);
  RebuildItemOffsets();
  return required;
}

void ScrollableBox::RebuildItemOffsets() {
  const int gap = GetLayout()->GetChildMargin();
  for (bool vertical : {true, false}) {
    if (!CanScroll(vertical ? vbar_.get() : hbar_.get())) continue;
    item_offsets_.assign(1, 0);
    for (size_t i = 0; i + 1 < items_.size(); ++i) {
      const RECT pos = items_[i]->GetPos(true);
      // Each entry is the start of an item along the scrolling axis: heights 20, 30 and 40 with a
      // gap of 5 give 0, 25 and 60. The last item's size is not needed.
      item_offsets_.push_back(item_offsets_.back() + (vertical ? Height(pos) : Width(pos)) + gap);
    }
  }
}

void ScrollableBox::RelayoutSelf() {
  if (relayout_depth_ >= kMaxRelayoutDepth) return;
  ++relayout_depth_;
  // Goes through the virtual SetPos(), so a derived box's own layout steps and the hold at the end
  // take part again.
  SetPos(GetPos(true));
  --relayout_depth_;
}

void ScrollableBox::ProcessVScrollBar(RECT rect, int required_height) {
  ProcessScrollBar(vbar_.get(), rect, required_height);
}

void ScrollableBox::ProcessHScrollBar(RECT rect, int required_width) {
  ProcessScrollBar(hbar_.get(), rect, required_width);
}

void ScrollableBox::ProcessScrollBar(ScrollBar* bar, const RECT& rect, int required) {
  if (!bar) return;
  const bool horizontal = bar->IsHorizontal();
  const RECT padding = GetLayout()->GetPadding();
  // The padding is left out because the required size from ArrangeChild() does not contain it
  // either.
  const int view = horizontal ? Width(rect) - padding.left - padding.right : Height(rect) - padding.top - padding.bottom;
  // The content overflows for the first time: a view of 100 and a need of 150 give the bar a range
  // of 50. The nested pass then finds a range and goes on to place the bar, so this pass can
  // return.
  if (view < required && bar->GetScrollRange() == 0) {
    bar->SetScrollRange(required - view);
    bar->SetScrollPos(0);
    // Laid out again with the bar ranged, so a bar that does not float takes its room.
    relayout_guard_ = true;
    RelayoutSelf();
    relayout_guard_ = false;
    return;
  }
  if (bar->GetScrollRange() == 0) return;
  const int overflow = required - view;
  // The content fits again, so the bar is reset and hidden, and a new pass gives its room back to
  // the children. The guard stops this during the pass that has just introduced the bar; otherwise
  // content that fits beside the new bar would remove it again at once.
  if (overflow <= 0 && !relayout_guard_) {
    bar->SetScrollPos(0);
    bar->SetScrollRange(0);
    bar->SetVisible(false);
    RelayoutSelf();
    return;
  }
  // The bar is placed against the right or bottom edge of the whole box by its own padding, not by
  // the layout's.
  const RECT& pad = scroll_bar_padding_;
  RECT place;
  if (horizontal) {
    place.left = rect.left + pad.left;
    place.right = rect.right - pad.right;
    place.bottom = rect.bottom - pad.bottom;
    place.top = place.bottom - bar->GetFixedHeight();
  } else {
    place.right = rect.right - pad.right;
    place.left = place.right - bar->GetFixedWidth();
    place.top = rect.top + pad.top;
    place.bottom = rect.bottom - pad.bottom;
  }
  bar->SetPos(place);
  if (bar->GetScrollRange() == overflow) return;
  // Kept because changing the range may move the position; if it ends up lower than before, the
  // box is laid out again.
  const int64_t old_pos = bar->GetScrollPos();
  bar->SetScrollRange(std::abs(overflow));
  if (bar->GetScrollRange() == 0) bar->SetScrollPos(0);
  if (old_pos > bar->GetScrollPos()) RelayoutSelf();
}

// Scrolling.

void ScrollableBox::SetScrollPos(SIZE pos) {
  const LONG vrange = GetScrollRange().cy;
  if (pos.cy < 0 || pos.cy > vrange) {
    // With a range of 200, a request for 230 becomes 200; without a vertical range it becomes 0.
    // The horizontal position goes to its bar as given.
    pos.cy = std::clamp<LONG>(pos.cy, 0, vrange);
    // The step ends here without its completion: what it held back is released with it.
    line_player_.Reset();
    scroll_event_suppressed_ = false;
  }
  int dy = 0;
  bool changed = false;
  if (CanScroll(vbar_.get()) && vbar_->GetScrollPos() != pos.cy) {
    const int64_t old_pos = vbar_->GetScrollPos();
    vbar_->SetScrollPos(pos.cy);
    // Measured from what the bar accepted, which may differ from the request.
    dy = static_cast<int>(vbar_->GetScrollPos() - old_pos);
    changed = dy != 0;
  }
  if (CanScroll(hbar_.get()) && hbar_->GetScrollPos() != pos.cx) {
    const int64_t old_pos = hbar_->GetScrollPos();
    hbar_->SetScrollPos(pos.cx);
    changed = changed || hbar_->GetScrollPos() != old_pos;
  }
  // Without real movement there is no repaint and no event.
  if (!changed) return;
  UpdateChildImages(dy > 0);
  Invalidate();
  if (GetWindow() && !scroll_event_suppressed_) SendEvent(EventType::ScrollChange);
}

void ScrollableBox::SetScrollPosY(int y) { SetScrollPos(SIZE{GetScrollPos().cx, y}); }

void ScrollableBox::SetScrollPosX(int x) { SetScrollPos(SIZE{x, GetScrollPos().cy}); }

// Called when a step animation completes, so that later movements send ScrollChange again.
void ScrollableBox::EndScrollAnimationY() { scroll_event_suppressed_ = false; }

void ScrollableBox::EndScrollAnimationX() { scroll_event_suppressed_ = false; }

void ScrollableBox::LineStep(bool vertical, int sign, int distance, bool animate) {
  // -1 selects the unit set for the axis.
  const int d = distance == -1 ? (vertical ? vscroll_unit_ : hscroll_unit_) : distance;
  const int pos = vertical ? GetScrollPos().cy : GetScrollPos().cx;
  const int range = vertical ? GetScrollRange().cy : GetScrollRange().cx;
  // Already at the end in this direction, so no animation is started.
  if (sign < 0 ? pos <= 0 : pos >= range) return;
  auto set_pos = [this, vertical](int value) { vertical ? SetScrollPosY(value) : SetScrollPosX(value); };
  if (!animate) {
    set_pos(std::max(pos + sign * d, 0));
    return;
  }
  // Steps taken while a step plays add up into one continuing animation.
  int from = pos;
  if (line_player_.IsPlaying()) {
    // Steps in one direction build on the pending target: at 130 on the way to 160, another step
    // down by 60 aims at 220. A reversal starts from the current position instead: a step up by 60
    // aims at 70, not at 100.
    from = sign < 0 ? std::min(line_player_.GetEndValue(), pos) : std::max(line_player_.GetEndValue(), pos);
  }
  line_player_.SetStartValue(pos);
  // The target may lie beyond the vertical range; SetScrollPos() clamps the position there and
  // resets the player, which ends the step.
  line_player_.SetEndValue(from + sign * d);
  line_player_.SetSpeedUpRatio(0);
  line_player_.SetSpeedDownRatio(0.5);
  line_player_.SetSpeedDownFactor(-0.012);
  line_player_.SetTotalMillSeconds(-1);
  line_player_.SetCallback(MakeWeakCallback(set_pos));
  if (vertical) {
    line_player_.SetCompleteCallback(MakeWeakCallback([this] { EndScrollAnimationY(); }));
  } else {
    line_player_.SetCompleteCallback(MakeWeakCallback([this] { EndScrollAnimationX(); }));
  }
  line_player_.Start();
}

void ScrollableBox::LineUp(int distance, bool animate) { LineStep(true, -1, distance, animate); }
void ScrollableBox::LineDown(int distance, bool animate) { LineStep(true, 1, distance, animate); }
void ScrollableBox::LineLeft(int distance, bool animate) { LineStep(false, -1, distance, animate); }
void ScrollableBox::LineRight(int distance, bool animate) { LineStep(false, 1, distance, animate); }

int ScrollableBox::PageHeight() const {
  const RECT padding = GetLayout()->GetPadding();
  int page = Height(GetPos(true)) - padding.top - padding.bottom;
  // The horizontal bar covers part of the view, so a page is shorter by its height and no content
  // is skipped.
  if (CanScroll(hbar_.get())) page -= hbar_->GetFixedHeight();
  return page;
}

int ScrollableBox::PageWidth() const {
  // The vertical bar is not taken off: pages across overlap by its width.
  const RECT padding = GetLayout()->GetPadding();
  return Width(GetPos(true)) - padding.left - padding.right;
}

// Paging past either vertical end is clamped by SetScrollPos().
void ScrollableBox::PageUp() { SetScrollPosY(GetScrollPos().cy - PageHeight()); }
void ScrollableBox::PageDown() { SetScrollPosY(GetScrollPos().cy + PageHeight()); }
void ScrollableBox::PageLeft() { SetScrollPosX(GetScrollPos().cx - PageWidth()); }
void ScrollableBox::PageRight() { SetScrollPosX(GetScrollPos().cx + PageWidth()); }

RECT ScrollableBox::ViewRect() const {
  RECT view = GetPaddingPos();
  if (hbar_ && hbar_->IsVisible()) view.bottom -= hbar_->GetFixedHeight();
  return view;
}

void ScrollableBox::ScrollIntoView(const RECT& rect) {
  const SIZE scroll = GetScrollPos();
  const RECT view = ViewRect();
  // rect is in unscrolled coordinates, so the scroll position comes off first. With a view of 0 to
  // 100 and a scroll of 50, a rectangle from 170 to 190 appears at 120 to 140 and needs a shift of
  // 40, giving 90.
  const LONG dx = ShiftToShow(rect.left - scroll.cx, rect.right - scroll.cx, view.left, view.right);
  const LONG dy = ShiftToShow(rect.top - scroll.cy, rect.bottom - scroll.cy, view.top, view.bottom);
  if (dx == 0 && dy == 0) return;
  // A running step would pull the view away again on its next tick. Resetting it skips its
  // completion, so the event suppression is lifted here.
  line_player_.Reset();
  scroll_event_suppressed_ = false;
  SetScrollPos(SIZE{scroll.cx + dx, scroll.cy + dy});
}

void ScrollableBox::HomeUp() { SetScrollPosY(0); }
void ScrollableBox::HomeLeft() { SetScrollPosX(0); }
void ScrollableBox::EndRight() { SetScrollPosX(GetScrollRange().cx); }

void ScrollableBox::EndDown(bool arrange, bool animate) {
  // SetPosInternal() is called directly because SetPos() may itself jump to the end while
  // hold_end_ is on, leaving no distance to animate.
  if (arrange) SetPosInternal(GetPos(true));
  if (animate && CanScroll(vbar_.get())) {
    // The distance still to be travelled, including the rest of a running bounce. With an end
    // value of 0, a range of 300 and a position of 260, it is 40; at position 300 with a render
    // offset of -15, it is 15.
    const int e = end_bounce_player_.GetEndValue() + GetScrollRange().cy - GetRenderOffset().y - GetScrollPos().cy;
    if (e > 0) {
      end_bounce_player_.Reset();
      end_bounce_player_.SetStartValue(-e);
      end_bounce_player_.SetEndValue(0);
      end_bounce_player_.SetSpeedUpRatio(0.3);
      end_bounce_player_.SetSpeedDownRatio(0.7);
      end_bounce_player_.SetSpeedUpFactor(0.003);
      end_bounce_player_.SetTotalMillSeconds(-1);
      end_bounce_player_.SetMaxTotalMillSeconds(650);
      end_bounce_player_.SetCallback(MakeWeakCallback([this](int y) { SetRenderOffsetY(y); }));
      end_bounce_player_.Start();
    }
  }
  // The position jumps to the end at once even when animating; the movement comes from the render
  // offset running from -e to 0.
  SetScrollPosY(GetScrollRange().cy);
}

void ScrollableBox::ScrollUpBy(int distance) {
  const int pos = GetScrollPos().cy;
  if (pos > 0) SetScrollPosY(pos - distance);
}

void ScrollableBox::ScrollDownBy(int distance) {
  const SIZE pos = GetScrollPos();
  // A distance past the end is clamped in SetScrollPos().
  if (pos.cy < GetScrollRange().cy) SetScrollPosY(pos.cy + distance);
}

// Bars.

std::unique_ptr<ScrollBar> ScrollableBox::MakeScrollBar(bool horizontal) {
  auto bar = std::make_unique<ScrollBar>();
  // The bar starts hidden and without a range, so it takes no room until ProcessScrollBar() finds
  // an overflow.
  bar->SetVisible(false);
  bar->SetScrollRange(0);
  bar->SetScrollPos(0);
  bar->SetOwner(this);
  bar->SetWindowAndParent(GetWindow(), this, false);
  // Horizontal before the class, so the class's thickness wins over the default one.
  if (horizontal) bar->SetHorizontal(true);
  bar->SetClass(horizontal ? L"hscrollbar" : L"vscrollbar");
  return bar;
}

void ScrollableBox::EnableScrollBar(bool vertical, bool horizontal) {
  if (!vertical) {
    vbar_.reset();
  } else if (!vbar_) {
    vbar_ = MakeScrollBar(false);
  }
  if (!horizontal) {
    hbar_.reset();
  } else if (!hbar_) {
    hbar_ = MakeScrollBar(true);
  }
  // A bar that stays enabled keeps its range and position; the layout is requested because a
  // removed bar may free room and a new one has no range yet.
  Arrange();
}

}  // namespace ui

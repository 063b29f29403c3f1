/*
 * Measures a control and places it. EstimateSize combines fixed sizes, background image and text,
 * and keeps the result until re_estimate_size_ is set again. SetPos stores the new rectangle,
 * announces it and repaints the visible part of the old and new places.
 */
#include <algorithm>

#include "ui/core/box/box.h"
#include "ui/core/control/control.h"
#include "ui/core/window/window.h"

namespace ui {

SIZE Control::EstimateSize(SIZE available) {
  if (fixed_width_ != kSizeAuto && fixed_height_ != kSizeAuto) return SIZE{fixed_width_, fixed_height_};
  if (!re_estimate_size_) return estimated_size_;
  SIZE size = {fixed_width_, fixed_height_};
  if (ImageDrawAttributes* image = GetBkImage()) {
    if (IsRectGiven(image->source)) {
      // The image's part decides the size once and for all: the control becomes fixed-size.
      SetFixedWidth(image->source.right - image->source.left, true, true);
      SetFixedHeight(image->source.bottom - image->source.top, true);
      return SIZE{fixed_width_, fixed_height_};
    }
    SIZE image_size = {0, 0};
    if (GetImageSize(*image, image_size)) {
      if (fixed_width_ == kSizeAuto) size.cx = image_size.cx;
      if (fixed_height_ == kSizeAuto) size.cy = image_size.cy;
    }
  }
  // Cleared before the text is measured, because EstimateText receives the flag and can set it
  // again.
  re_estimate_size_ = false;
  const SIZE text = EstimateText(available, &re_estimate_size_);
  // The larger one wins on each automatic side: a 40x20 image and 60x16 text give 60x20.
  if (fixed_width_ == kSizeAuto) size.cx = std::max(size.cx, text.cx);
  if (fixed_height_ == kSizeAuto) size.cy = std::max(size.cy, text.cy);
  estimated_size_ = size;
  return size;
}

RECT Control::GetPos(bool contain_shadow) const {
  RECT pos = pos_;
  if (window_ && !contain_shadow && window_->IsShadowAttached()) {
    const RECT corner = window_->GetShadowCorner();
    OffsetRect(&pos, -corner.left, -corner.top);
  }
  return pos;
}

void Control::SetPos(RECT rect) {
  // A reversed rectangle collapses instead of being swapped: left 50, right 30 becomes 50 to 50.
  rect.right = std::max(rect.right, rect.left);
  rect.bottom = std::max(rect.bottom, rect.top);
  if (EqualRect(&rect, &pos_)) {
    arrange_pending_ = false;
    return;
  }
  RECT old_pos = IsRectEmpty(&pos_) ? rect : pos_;
  pos_ = rect;
  if (!window_) return;
  // A handler that calls SetPos moves the control without a nested PosChanged.
  if (!pos_event_guard_) {
    const std::weak_ptr<nbase::WeakFlag> alive = GetOrCreateWeakFlag();
    pos_event_guard_ = true;
    SendEvent(EventType::PosChanged);
    // A handler may have destroyed the control.
    if (alive.expired()) return;
    pos_event_guard_ = false;
  }
  arrange_pending_ = false;
  RECT dirty = {};
  UnionRect(&dirty, &old_pos, &pos_);
  const SIZE scroll = GetScrollOffset();
  // Scrolled by 100, a control at top 250 is repainted at 150.
  OffsetRect(&dirty, -scroll.cx, -scroll.cy);
  for (Box* ancestor = parent_; ancestor; ancestor = ancestor->GetParent()) {
    const RECT clip = ancestor->GetPos(true);
    if (!IntersectRect(&dirty, &dirty, &clip)) return;
  }
  if (IsRectEmpty(&dirty)) return;
  InvalidateWindowRect(dirty);
}

}  // namespace ui

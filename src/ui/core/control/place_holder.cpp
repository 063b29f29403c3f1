/*
 * Holds a control's requested size and its place, and turns changes to them into layout and
 * repaint requests. Arrange sends a control with an automatic width or height to ArrangeAncestor,
 * which looks for the box whose layout must run again. Any other control goes to ArrangeSelf,
 * which sets the pending flags, invalidates the area and tells the window. No layout runs here;
 * the flags stay set for a later pass.
 */
#include "ui/core/control/place_holder.h"

#include "ui/core/box/box.h"
#include "ui/core/dpi_scaler.h"
#include "ui/core/window/window.h"
#include "ui/render/render_context.h"

namespace ui {

PlaceHolder::PlaceHolder() = default;
PlaceHolder::~PlaceHolder() = default;

void PlaceHolder::SetWindowAndParent(Window* window, Box* parent, bool init) {
  window_ = window;
  parent_ = parent;
  if (init && parent_) Init();
}

void PlaceHolder::Init() { DoInit(); }

SIZE PlaceHolder::EstimateSize(SIZE available) {
  (void)available;
  // The stretch and auto markers go back as the negative numbers they are, so the caller must
  // handle them.
  return SIZE{fixed_width_, fixed_height_};
}

RECT PlaceHolder::GetPos(bool contain_shadow) const {
  (void)contain_shadow;
  return pos_;
}

void PlaceHolder::SetPos(RECT rect) { pos_ = rect; }

void PlaceHolder::Arrange() {
  if (fixed_width_ == kSizeAuto || fixed_height_ == kSizeAuto) {
    ArrangeAncestor();
  } else {
    ArrangeSelf();
  }
}

void PlaceHolder::ArrangeAncestor() {
  re_estimate_size_ = true;
  if (!window_ || !window_->GetRoot()) {
    if (parent_) {
      parent_->ArrangeSelf();
    } else {
      ArrangeSelf();
    }
    return;
  }
  // Climb only as far as the first ancestor that does not size itself from its content.
  for (Box* ancestor = parent_; ancestor; ancestor = ancestor->GetParent()) {
    if (ancestor->GetFixedWidth() == kSizeAuto || ancestor->GetFixedHeight() == kSizeAuto) {
      // An auto-sized ancestor may change size with this control, so its own estimate is outdated
      // too.
      ancestor->SetReEstimateSize(true);
      continue;
    }
    ancestor->ArrangeSelf();
    return;
  }
  // Reached when each ancestor sizes itself from its content, or when there is no parent.
  window_->GetRoot()->ArrangeSelf();
}

void PlaceHolder::ArrangeSelf() {
  if (!IsVisible()) return;
  re_estimate_size_ = true;
  arrange_pending_ = true;
  Invalidate();
  if (window_) window_->SetLayoutPending();
}

void PlaceHolder::Invalidate() {
  if (!IsVisible()) return;
  cache_dirty_ = true;
  RECT rect = GetPos(true);
  const SIZE scroll = GetScrollOffset();
  // pos_ ignores scrolling: a top of 100 scrolled by 30 is repainted at 70.
  OffsetRect(&rect, -scroll.cx, -scroll.cy);
  InvalidateWindowRect(rect);
}

void PlaceHolder::InvalidateWindowRect(const RECT& rect) const {
  if (window_) window_->Invalidate(rect);
}

bool PlaceHolder::SetFixedWidth(int width, bool arrange, bool need_dpi_scale) {
  if (width < kSizeAuto) return false;
  if (width > 0 && need_dpi_scale) width = DpiScaler::Instance().Scale(width);
  // Compared after scaling, because the field holds scaled pixels: 100 at 150 % is compared as
  // 150.
  if (width == fixed_width_) return true;
  fixed_width_ = width;
  if (arrange) {
    ArrangeAncestor();
  } else {
    re_estimate_size_ = true;
  }
  return true;
}

bool PlaceHolder::SetFixedHeight(int height, bool need_dpi_scale) {
  if (height < kSizeAuto) return false;
  if (height > 0 && need_dpi_scale) height = DpiScaler::Instance().Scale(height);
  if (height == fixed_height_) return true;
  fixed_height_ = height;
  ArrangeAncestor();
  return true;
}

SIZE PlaceHolder::GetScrollOffset() const {
  // Float children of a vertically scrolling box stay where they are.
  if (parent_ && float_ && parent_->HasVScrollRange()) return SIZE{0, 0};
  for (const Box* ancestor = parent_; ancestor; ancestor = ancestor->GetParent()) {
    if (ancestor->HasScrollRange()) return ancestor->GetScrollPos();
  }
  return SIZE{0, 0};
}

}  // namespace ui

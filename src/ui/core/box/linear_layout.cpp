#include "ui/core/box/linear_layout.h"

#include <algorithm>
#include <vector>

#include "ui/core/box/child_limits.h"
#include "ui/core/control/control.h"

namespace ui {

namespace {

// A child seen along the layout's axis: "main" runs down a vertical layout and across a
// horizontal one, "cross" is the other axis. One algorithm then serves both layouts.
class AxisView {
 public:
  explicit AxisView(bool vertical) : vertical_(vertical) {}

  // Sizes and rectangles in axis terms: cx is cross, cy is main.
  SIZE Flip(SIZE size) const { return vertical_ ? size : SIZE{size.cy, size.cx}; }
  RECT Flip(RECT rect) const {
    return vertical_ ? rect : RECT{rect.top, rect.left, rect.bottom, rect.right};
  }

  SIZE Estimate(Control* child, SIZE available) const {
    return Flip(child->EstimateSize(Flip(available)));
  }
  RECT Margin(const Control* child) const { return Flip(child->GetMargin()); }
  int ClampMain(const Control* child, int value) const {
    return vertical_ ? ClampHeight(child, value) : ClampWidth(child, value);
  }
  int MinMain(const Control* child) const {
    return std::max(0, vertical_ ? child->GetMinHeight() : child->GetMinWidth());
  }
  int ClampCross(const Control* child, int value) const {
    return vertical_ ? ClampWidth(child, value) : ClampHeight(child, value);
  }
  int CrossAlign(const Control* child) const {
    return vertical_ ? child->GetHorAlignType() : child->GetVerAlignType();
  }
  void Place(Control* child, RECT rect) const { child->SetPos(Flip(rect)); }

 private:
  bool vertical_;
};

bool IsPlaced(const Control* child) { return child->IsVisible() && !child->IsFloat(); }

// Cross-axis start of a child of the given extent inside [near, far) with its margins.
int CrossStart(int align, int near_edge, int far_edge, const RECT& m, int extent) {
  if (align == 2) return far_edge - m.right - extent;
  if (align == 1) return near_edge + (far_edge - near_edge + m.left - m.right - extent) / 2;
  return near_edge + m.left;
}

// How the main length is shared out, from a first pass over the children: what each stretch child
// gets, and what each shrinkable child gives up when the others ask for more than the space.
struct Shares {
  int each = 0;
  int leftover = 0;
  std::vector<int> given_up;  // by index in the children
};

// The room the sized children ask for beyond the space is taken from the shrinkable ones, the last
// first (an earlier text, such as a message above its detail, matters more), each down to its
// minimum. Returns what is still missing.
int GiveUpRoom(const AxisView& axis, const std::vector<Control*>& children, const std::vector<int>& asked,
               int missing, std::vector<int>& given_up) {
  for (size_t i = children.size(); i-- > 0 && missing > 0;) {
    Control* child = children[i];
    if (!IsPlaced(child) || !child->IsShrinkable() || asked[i] < 0) continue;
    const int give = std::min(missing, std::max(0, asked[i] - axis.MinMain(child)));
    given_up[i] = give;
    missing -= give;
  }
  return missing;
}

Shares ShareSpace(const AxisView& axis, const std::vector<Control*>& children, SIZE space, int child_margin) {
  int fixed_total = 0;
  int stretch_count = 0;
  int placed = 0;
  std::vector<int> asked(children.size(), -1);
  for (size_t i = 0; i < children.size(); ++i) {
    Control* child = children[i];
    if (!IsPlaced(child)) continue;
    ++placed;
    const RECT m = axis.Margin(child);
    const SIZE estimate = axis.Estimate(child, space);
    fixed_total += m.top + m.bottom;
    if (estimate.cy == -1) {
      ++stretch_count;
    } else {
      asked[i] = axis.ClampMain(child, estimate.cy);
      fixed_total += asked[i];
    }
  }
  fixed_total += child_margin * (placed - 1);
  Shares shares;
  shares.given_up.assign(children.size(), 0);
  const int missing = fixed_total - static_cast<int>(space.cy);
  if (missing > 0) {
    const int still_missing = GiveUpRoom(axis, children, asked, missing, shares.given_up);
    fixed_total -= missing - still_missing;
  }
  if (stretch_count > 0) shares.each = std::max(0, (static_cast<int>(space.cy) - fixed_total) / stretch_count);
  shares.leftover = static_cast<int>(space.cy) - shares.each * stretch_count - fixed_total;
  return shares;
}

}  // namespace

SIZE LinearLayout::ArrangeChild(const std::vector<Control*>& children, RECT outer) {
  const AxisView axis(vertical_);
  const RECT rect = axis.Flip(outer);
  const SIZE space{rect.right - rect.left, rect.bottom - rect.top};
  const int child_margin = GetChildMargin();
  Shares share = ShareSpace(axis, children, space, child_margin);

  int pos = rect.top;
  int remaining = space.cy;
  int widest = 0;
  int total = 0;
  int placed = 0;
  for (size_t i = 0; i < children.size(); ++i) {
    Control* child = children[i];
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) {
      SetFloatPos(child, outer);
      continue;
    }
    ++placed;
    const RECT m = axis.Margin(child);
    remaining -= m.top;
    const SIZE estimate = axis.Estimate(child, SIZE{space.cx, remaining});
    int main = estimate.cy;
    if (main == -1) {
      main = share.each;
      if (share.leftover > 0) {
        ++main;
        --share.leftover;
      }
    }
    main = std::max(0, axis.ClampMain(child, main) - share.given_up[i]);
    int cross = estimate.cx == -1 ? space.cx - m.left - m.right : estimate.cx;
    cross = axis.ClampCross(child, std::max(cross, 0));
    const int start = CrossStart(axis.CrossAlign(child), rect.left, rect.right, m, cross);
    axis.Place(child, RECT{start, pos + m.top, start + cross, pos + m.top + main});
    pos += m.top + main + m.bottom + child_margin;
    total += m.top + main + m.bottom;
    remaining -= main + m.bottom + child_margin;
    widest = std::max(widest, cross);
  }
  return axis.Flip(SIZE{widest, total + child_margin * (placed - 1)});
}

SIZE LinearLayout::SizeByChild(const std::vector<Control*>& children, SIZE available) {
  const AxisView axis(vertical_);
  const SIZE space = axis.Flip(available);
  int cross = 0;
  int main = 0;
  int count = 0;
  for (Control* child : children) {
    if (!IsPlaced(child)) continue;
    const SIZE estimate = axis.Estimate(child, space);
    const RECT m = axis.Margin(child);
    cross = std::max<int>(cross, m.left + m.right + axis.ClampCross(child, estimate.cx));
    main += m.top + m.bottom + axis.ClampMain(child, estimate.cy);
    ++count;
  }
  if (count >= 2) main += GetChildMargin() * (count - 1);
  const RECT padding = axis.Flip(GetPadding());
  return axis.Flip(SIZE{cross + padding.left + padding.right, main + padding.top + padding.bottom});
}

}  // namespace ui

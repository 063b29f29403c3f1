/*
 * Implements the overlay layout, in which children are placed independently of one another in the
 * same rectangle. ArrangeChild() sends each visible child through SetFloatPos(), which estimates,
 * stretches, limits and aligns it, in that order. SizeByChild() goes the other way and derives the
 * box's size from the largest child. Changed settings are stored and then request a layout from
 * the owner.
 */
#include "ui/core/box/layout.h"

#include <algorithm>

#include "ui/core/box/box.h"
#include "ui/core/box/child_limits.h"
#include "ui/core/box/layout_values.h"
#include "ui/core/control/control.h"
#include "ui/core/dpi_scaler.h"

namespace ui {

namespace {

constexpr int kAlignCentre = 1;
constexpr int kAlignFar = 2;

// Start of a length placed in [near, far) by an alignment; divisions truncate toward zero.
int AlignedStart(int align, int near_edge, int far_edge, int length) {
  if (align == kAlignFar) return far_edge - length;
  // With edges 10 and 110 and a length of 40, the start is 10 + 60 / 2 = 40.
  if (align == kAlignCentre) return near_edge + (far_edge - length - near_edge) / 2;
  return near_edge;
}

// A label sized "auto" with "maxwidth" "stretch" wraps its text at the width it is given: it is
// estimated once more as if that width were fixed.
SIZE EstimateWrapped(Control* child, SIZE available, SIZE estimate) {
  const int width = std::max<int>(available.cx, 0);
  if (child->GetFixedWidth() != -2 || child->GetFixedHeight() != -2 ||
      child->GetMaxWidth() != -1 || estimate.cx <= width) {
    return estimate;
  }
  // The width is pinned just for this estimate, and the flag makes the child measure again instead
  // of answering from its cache.
  child->SetFixedWidth(width, false, true);
  child->SetReEstimateSize(true);
  estimate = child->EstimateSize(available);
  child->SetFixedWidth(-2, false, false);
  // Set once more after "auto" is restored, so the size measured at the pinned width is not reused
  // later.
  child->SetReEstimateSize(true);
  return estimate;
}

}  // namespace

bool Layout::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"padding") {
    const std::vector<int> n = ReadLayoutNumbers(value, 4);
    // Four numbers come back even for a short text, so the indexes are in range.
    SetPadding(RECT{n[0], n[1], n[2], n[3]}, true);
    return true;
  }
  if (name == L"childmargin") {
    SetChildMargin(ReadLayoutNumber(value));
    return true;
  }
  return false;
}

void Layout::SetPadding(RECT padding, bool scale) {
  // Pass false for a padding that is already scaled, or it would be scaled twice.
  if (scale) DpiScaler::Instance().ScaleRect(padding);
  padding_ = padding;
  ArrangeOwner();
}

void Layout::SetChildMargin(int margin) {
  child_margin_ = DpiScaler::Instance().Scale(margin);
  ArrangeOwner();
}

void Layout::ArrangeOwner() {
  // There is no owner until the box's constructor sets one; until then a setting is just stored.
  if (owner_) owner_->Arrange();
}

SIZE Layout::SetFloatPos(Control* child, RECT rect) {
  if (!child->IsVisible()) return SIZE{0, 0};
  const RECT m = child->GetMargin();
  const RECT inner{rect.left + m.left, rect.top + m.top, rect.right - m.right,
                   rect.bottom - m.bottom};
  const SIZE available{inner.right - inner.left, inner.bottom - inner.top};
  SIZE estimate = EstimateWrapped(child, available, child->EstimateSize(available));
  // -1 means stretch: the child takes the room left inside its margins, or 0 when the margins are
  // larger than the room.
  int width = estimate.cx == -1 ? std::max<int>(available.cx, 0) : estimate.cx;
  int height = estimate.cy == -1 ? std::max<int>(available.cy, 0) : estimate.cy;
  // Limits come before alignment, so a stretched child cut down by its maximum is still centred or
  // set to the far edge.
  width = ClampWidth(child, width);
  height = ClampHeight(child, height);
  const int x = AlignedStart(child->GetHorAlignType(), inner.left, inner.right, width);
  const int y = AlignedStart(child->GetVerAlignType(), inner.top, inner.bottom, height);
  child->SetPos(RECT{x, y, x + width, y + height});
  return SIZE{width, height};
}

SIZE Layout::ArrangeChild(const std::vector<Control*>& children, RECT rect) {
  SIZE extent{0, 0};
  for (Control* child : children) {
    if (!child->IsVisible()) continue;
    const SIZE size = SetFloatPos(child, rect);
    extent.cx = std::max(extent.cx, size.cx);
    extent.cy = std::max(extent.cy, size.cy);
  }
  return extent;
}

SIZE Layout::SizeByChild(const std::vector<Control*>& children, SIZE available) {
  // Starts far below real sizes, so the first visible child replaces it; with none, the result
  // stays strongly negative.
  SIZE size{-9999, -9999};
  for (Control* child : children) {
    if (!child->IsVisible()) continue;
    const SIZE estimate = child->EstimateSize(available);
    const RECT m = child->GetMargin();
    // A stretch child reports -1 and is lifted to its minimum here, so it asks for no more than
    // that plus its margins.
    size.cx = std::max<LONG>(size.cx, m.left + m.right + ClampWidth(child, estimate.cx));
    size.cy = std::max<LONG>(size.cy, m.top + m.bottom + ClampHeight(child, estimate.cy));
  }
  size.cx += padding_.left + padding_.right;
  size.cy += padding_.top + padding_.bottom;
  return size;
}

}  // namespace ui

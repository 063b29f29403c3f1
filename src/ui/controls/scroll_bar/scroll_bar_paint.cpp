/*
 * Draws the bar from back to front: background, arrow buttons, thumb, then the grip on top of the
 * thumb. Buttons and grip go through a list of fall-back states until an image draws, while
 * background and thumb are tried in their current state only. The part rectangles come from the
 * last layout and are made relative to the bar before they reach the image code.
 */
#include <cwchar>
#include <vector>

#include "ui/controls/scroll_bar/scroll_bar.h"

namespace ui {

namespace {

// The states tried for an arrow button or the grip, first to last, until one draws.
const std::vector<int>& FallbackStates(int state, bool thumb_pushed) {
  static const std::vector<int> disabled{kControlStateDisabled, kControlStateNormal};
  static const std::vector<int> pushed{kControlStatePushed, kControlStateHot, kControlStateNormal};
  static const std::vector<int> hot{kControlStateHot, kControlStateNormal};
  static const std::vector<int> normal{kControlStateNormal};
  if (state == kControlStateDisabled) return disabled;
  if (state == kControlStatePushed) return pushed;
  // While the thumb is held, a button in the normal state is drawn hot too. The grip passes the
  // thumb's own state, so a pushed thumb has already returned above.
  if (state == kControlStateHot || thumb_pushed) return hot;
  return normal;
}

}  // namespace

std::wstring ScrollBar::PartModifier(const RECT& part) const {
  // The fixed text takes 28 characters and four 32-bit numbers at most 11 each, 72 in all, so the
  // buffer holds the longest result.
  wchar_t text[96];
  swprintf(text, 96, L"destscale='false' dest='%d,%d,%d,%d'", part.left - pos_.left, part.top - pos_.top,
           part.right - pos_.left, part.bottom - pos_.top);
  return text;
}

void ScrollBar::PaintPart(IRenderContext* render, StateImages& images, int state, const RECT& part) {
  const std::wstring modifier = PartModifier(part);
  for (int tried : FallbackStates(state, thumb_state_ == kControlStatePushed)) {
    // An image that exists but fails to paint also falls through to the next state.
    if (images.HasImage(tried) && images.Paint(render, tried, modifier)) return;
  }
}

void ScrollBar::Paint(IRenderContext* render, const RECT& paint_rect) {
  if (!IntersectRect(&paint_rect_, &paint_rect, &pos_)) return;
  bk_images_.Paint(render, state_, L"");
  if (show_button1_) PaintPart(render, button1_images_, button1_state_, parts_.button1);
  if (show_button2_) PaintPart(render, button2_images_, button2_state_, parts_.button2);
  // Without a thumb there is no grip either, since its position is derived from the thumb.
  if (IsZeroRect(parts_.thumb)) return;
  thumb_images_.Paint(render, thumb_state_, PartModifier(parts_.thumb));
  // The grip: a thickness square centred on the thumb along the axis.
  const int thickness = Thickness();
  RECT grip = parts_.thumb;
  if (horizontal_) {
    // A thumb from 58 to 142 with thickness 16 has its middle at 100, so the grip spans 92 to 108.
    grip.left = (parts_.thumb.left + parts_.thumb.right) / 2 - thickness / 2;
    grip.right = grip.left + thickness;
  } else {
    grip.top = (parts_.thumb.top + parts_.thumb.bottom) / 2 - thickness / 2;
    grip.bottom = grip.top + thickness;
  }
  PaintPart(render, rail_images_, thumb_state_, grip);
}

}  // namespace ui

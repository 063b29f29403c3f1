#include "ui/controls/scroll_bar/scroll_bar.h"
#include "ui/core/box/scrollable_box.h"
#include "ui/render/render_context.h"

namespace ui {

namespace {

// Children within this distance of the view keep their background images: above and below it,
// and before and after it along a row (a carousel of posters wider than its view would otherwise
// drop the image of each poster it scrolls away from, and decode it again on its way back).
constexpr int kImageKeepDistance = 730;

// Set at start; the first scrolling box that paints its children takes the images of its
// children once, as every scroll does afterwards.
bool g_first_image_pass_pending = true;

}  // namespace

void ScrollableBox::PaintChildren(IRenderContext* context, const RECT& paint_rect) {
  RECT overlap;
  const RECT pos = GetPos(true);
  if (!IntersectRect(&overlap, &paint_rect, &pos)) return;
  const SIZE scroll = GetScrollPos();
  const POINT render_offset = GetRenderOffset();
  for (Control* child : items_) {
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) {
      child->AlphaPaint(context, paint_rect);
      continue;
    }
    const RECT content = GetPaddingPos();
    if (IsClipToPos()) context->SetClip(content);
    RECT child_paint = content;
    OffsetRect(&child_paint, scroll.cx + render_offset.x, scroll.cy + render_offset.y);
    const POINT old_origin = context->OffsetWindowOrg(POINT{scroll.cx, scroll.cy});
    child->AlphaPaint(context, child_paint);
    context->SetWindowOrg(old_origin);
    if (IsClipToPos()) context->ClearClip();
  }
  for (ScrollBar* bar : {hbar_.get(), vbar_.get()}) {
    if (bar && bar->IsVisible()) bar->AlphaPaint(context, paint_rect);
  }
  if (g_first_image_pass_pending) {
    g_first_image_pass_pending = false;
    UpdateChildImages(true);
  }
}

void ScrollableBox::UpdateChildImages(bool forward) {
  const SIZE scroll = GetScrollPos();
  const POINT render_offset = GetRenderOffset();
  RECT view = GetPos(true);
  OffsetRect(&view, scroll.cx + render_offset.x, scroll.cy + render_offset.y);
  InflateRect(&view, kImageKeepDistance, kImageKeepDistance);
  const size_t count = items_.size();
  for (size_t i = 0; i < count; ++i) {
    Control* child = items_[forward ? i : count - 1 - i];
    if (!child->IsVisible() || child->IsFloat()) continue;
    RECT overlap;
    const RECT child_pos = child->GetPos(true);
    if (IntersectRect(&overlap, &child_pos, &view)) {
      child->AttachCachedBkImage();
    } else {
      child->ReleaseBkImage();
    }
  }
}

}  // namespace ui

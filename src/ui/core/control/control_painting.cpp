/*
 * Paints a control and manages the images and the surface it paints with. AlphaPaint chooses
 * between drawing straight into the given context and going through the control's own cache
 * surface, which PaintIntoCache fills. Both ways run Paint, which draws the layers from the
 * background colour up to the border. The flag cache_dirty_ tells whether the surface has to be
 * painted again before it is blended.
 */
#include "ui/core/control/control.h"
#include "ui/core/global_resources.h"
#include "ui/core/paint/auto_clip.h"
#include "ui/core/paint/focus_mark.h"
#include "ui/core/window/window.h"
#include "ui/render/render_context.h"
#include "ui/render/render_factory.h"

namespace ui {

namespace {

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

}  // namespace

// The plain background image goes before the state images. EstimateSize measures whichever one is
// returned here.
ImageDrawAttributes* Control::GetBkImage() {
  if (!bk_image_.image_name.empty()) return &bk_image_;
  return images_.GetFirstStateImage(kStateImageBk);
}

AttributeResult Control::SetBkImage(const std::wstring& image_string) {
  // Parsed into a separate record, so that a refused string leaves the current image and its
  // animation as they were.
  ImageDrawAttributes parsed;
  parsed.image_string = parsed.image_name = image_string;
  AttributeResult result = parsed.Parse(image_string);
  if (result.refused()) return result;
  // Must come before the image is released: without an image IsBkImageAnimated is false, and the
  // old timer would not be revoked here.
  if (IsBkImageAnimated()) {
    StopBkAnimation();
    Invalidate();
  }
  bk_image_.ReleaseImage();
  bk_image_ = std::move(parsed);
  // With a play count of 0 DrawImage does not start the animation by itself. A negative count
  // plays without end, a positive one for that many loops.
  play_bk_animation_ = bk_image_.play_count != 0;
  // An automatic side may take its size from the image, so the layout has to run again; with both
  // sides fixed a repaint is enough.
  if (fixed_width_ == kSizeAuto || fixed_height_ == kSizeAuto) {
    ArrangeAncestor();
  } else {
    Invalidate();
  }
  return result;
}

AttributeResult Control::SetStateImage(int kind, int state, const std::wstring& image_string) {
  AttributeResult result = images_.SetImage(kind, state, image_string);
  if (result.refused()) return result;
  // A hot image fades in and out with the hover, whether markup or code set it.
  if (state == kControlStateHot) animations_.SetFadeHot(true);
  // Foreground images never enter the size estimate, so they need only the repaint.
  if (kind == kStateImageBk && (fixed_width_ == kSizeAuto || fixed_height_ == kSizeAuto)) {
    ArrangeAncestor();
  } else {
    Invalidate();
  }
  return result;
}

// Leaves current_frame alone, so the image freezes where it is. With playing cleared, the next
// PlayBkAnimation starts over at frame 0.
void Control::StopBkAnimation() {
  bk_image_.playing = false;
  bk_animation_flag_.Revoke();
}

// Created on first use and owned by the control until AlphaPaint drops it. Null when there is no
// render factory.
IRenderContext* Control::GetCacheRenderContext() {
  if (!cache_render_context_) {
    IRenderFactory* factory = GlobalResources::GetRenderFactory();
    if (!factory) return nullptr;
    cache_render_context_.reset(factory->CreateRenderContext());
  }
  return cache_render_context_.get();
}

// Returns true when the surface holds a picture that can be blended, be it freshly painted or kept
// from an earlier paint. Children go into it only for a translucent control, so that control and
// children fade as one picture.
bool Control::PaintIntoCache(const RECT& paint_rect, bool with_children) {
  IRenderContext* cache = GetCacheRenderContext();
  if (!cache) return false;
  const int width = Width(pos_), height = Height(pos_);
  if (cache->Resize(width, height)) cache_dirty_ = true;
  // A surface that could not be made leaves nothing to paint into.
  if (cache->GetWidth() != width || cache->GetHeight() != height) return false;
  if (!cache_dirty_) return true;

  cache->Clear();
  // The cache starts transparent: images are blended into it, never copied over it.
  cache->SetRenderTransparent(true);
  const RECT whole{0, 0, width, height};
  const bool round = border_round_.cx > 0 || border_round_.cy > 0;
  AutoClip position_clip(cache, whole, clip_to_pos_);
  AutoClip round_clip(cache, whole, border_round_.cx, border_round_.cy, round);
  IRenderContext* window_render = window_ ? window_->GetRenderContext() : nullptr;
  // The window's context gets its former mode back at the end, so a return added in between would
  // have to restore it as well.
  const bool was_transparent = window_render && window_render->SetRenderTransparent(true);
  // Maps the control's position to the corner of the surface: with pos_.left 100 and no render
  // offset, x 100 lands at 0.
  const POINT old_origin = cache->OffsetWindowOrg(POINT{pos_.left + render_offset_.x, pos_.top + render_offset_.y});
  // Paints all of pos_ and not just paint_rect, because a later paint may blend another part of
  // the kept surface. Children can be limited to paint_rect, since AlphaPaint marks a translucent
  // surface dirty again.
  Paint(cache, pos_);
  if (with_children) PaintChildren(cache, paint_rect);
  cache->SetWindowOrg(old_origin);
  if (window_render) window_render->SetRenderTransparent(was_transparent);
  cache_dirty_ = false;
  return true;
}

// Alpha 128 blends control and children at once from the cache. Alpha 255 with use_cache_ blends
// only the control's own layers and then paints the children directly. Otherwise everything is
// drawn directly.
void Control::AlphaPaint(IRenderContext* render, const RECT& paint_rect) {
  if (alpha_ == 0 || !render) return;
  RECT clip = {};
  if (!IntersectRect(&clip, &paint_rect, &pos_)) return;

  if (alpha_ < 255 || use_cache_) {
    const bool translucent = alpha_ < 255;
    if (PaintIntoCache(paint_rect, translucent)) {
      // Copies only the visible part. The source is relative to the surface: pos_.left 100 and
      // clip.left 130 give source x 30.
      render->AlphaBlend(clip.left, clip.top, Width(clip), Height(clip), cache_render_context_->GetDC(),
                         clip.left - pos_.left, clip.top - pos_.top, Width(clip), Height(clip),
                         static_cast<BYTE>(alpha_));
    }
    if (translucent) {
      // A translucent control repaints everything each time; its surface is kept for the next
      // paint (a new one each frame costs as much as the painting).
      cache_dirty_ = true;
      PaintKeyboardFocus(render);
      return;
    }
    PaintChildren(render, paint_rect);
    PaintKeyboardFocus(render);
    return;
  }
  // Opaque again after a fade: the surface is not needed any more.
  cache_render_context_.reset();

  const bool round = border_round_.cx > 0 || border_round_.cy > 0;
  AutoClip position_clip(render, pos_, clip_to_pos_);
  AutoClip round_clip(render, pos_, border_round_.cx, border_round_.cy, round);
  // The origin moves after the clips are made, so these are given in unshifted coordinates, while
  // the control, its children and the focus mark all shift.
  const POINT old_origin = render->OffsetWindowOrg(render_offset_);
  Paint(render, paint_rect);
  PaintChildren(render, paint_rect);
  PaintKeyboardFocus(render);
  render->SetWindowOrg(old_origin);
}

// Called after the children so that they do not cover the mark. It never goes into the cache, so a
// focus change needs no new surface and the mark does not fade with alpha_.
void Control::PaintKeyboardFocus(IRenderContext* render) {
  if (window_ && window_->HasKeyboardFocus(this)) PaintFocusMark(render, pos_, border_round_);
}

void Control::Paint(IRenderContext* render, const RECT& paint_rect) {
  // Kept in a member because the layers, DrawImage among them, read the area from there.
  if (!IntersectRect(&paint_rect_, &paint_rect, &pos_)) return;
  PaintBkColor(render);
  PaintBkImage(render);
  PaintStatusColor(render);
  PaintStatusImage(render);
  PaintText(render);
  PaintBorder(render);
}

void Control::PaintChildren(IRenderContext* render, const RECT& paint_rect) {
  (void)render;
  (void)paint_rect;
}

void Control::ReleaseBkImage() {
  // Image work in flight owns the record, so it is called off before the image is released.
  image_work_flag_.Revoke();
  bk_image_.ReleaseImage();
}

void Control::ClearImageCache() {
  // Needs the image kinds to be consecutive; one added after kStateImageSelectedFore would not be
  // cleared.
  for (int kind = kStateImageBk; kind <= kStateImageSelectedFore; ++kind) images_.ClearCachedImages(kind);
  bk_image_.ReleaseImage();
}

void Control::PaintBkColor(IRenderContext* render) {
  if (bk_color_.empty()) return;
  const DWORD argb = GlobalResources::GetColor(bk_color_);
  if (argb == 0) return;
  // A translucent colour covers the whole control: painted piecewise it would show seams where
  // the pieces overlap.
  render->DrawColor((argb >> 24) == 0xFF ? paint_rect_ : pos_, argb, 255);
}

void Control::PaintBkImage(IRenderContext* render) { DrawImage(render, bk_image_); }

void Control::PaintStatusColor(IRenderContext* render) { state_colors_.Paint(render, paint_rect_, state_); }

void Control::PaintStatusImage(IRenderContext* render) {
  // Background first, so that the foreground image lies on top.
  images_[kStateImageBk].Paint(render, state_, std::wstring());
  images_[kStateImageFore].Paint(render, state_, std::wstring());
}

void Control::PaintText(IRenderContext* render) { (void)render; }

// One side size above 0 is enough to switch to separate lines, and then border_size_ and
// border_round_ are ignored.
void Control::PaintBorder(IRenderContext* render) {
  if (border_color_.empty()) return;
  const DWORD argb = GlobalResources::GetColor(border_color_);
  if (argb == 0) return;
  const RECT& p = pos_;
  const RECT& sides = border_sizes_;
  if (sides.left > 0 || sides.top > 0 || sides.right > 0 || sides.bottom > 0) {
    // Each side is a line centred on its edge; a one-pixel line stops one pixel short.
    if (sides.left > 0) {
      const int x = p.left + sides.left / 2;
      render->DrawLine(RECT{x, p.top, x, p.bottom - (sides.left == 1 ? 1 : 0)}, sides.left, argb);
    }
    if (sides.top > 0) {
      const int y = p.top + sides.top / 2;
      render->DrawLine(RECT{p.left, y, p.right - (sides.top == 1 ? 1 : 0), y}, sides.top, argb);
    }
    if (sides.right > 0) {
      // The right edge is exclusive, hence the rounding up: with p.right 100, a size of 1 gives x
      // 99, and a size of 3 gives 98, covering 97 to 99.
      const int x = p.right - (sides.right + 1) / 2;
      render->DrawLine(RECT{x, p.top, x, p.bottom - (sides.right == 1 ? 1 : 0)}, sides.right, argb);
    }
    if (sides.bottom > 0) {
      const int y = p.bottom - (sides.bottom + 1) / 2;
      render->DrawLine(RECT{p.left, y, p.right - (sides.bottom == 1 ? 1 : 0), y}, sides.bottom, argb);
    }
    return;
  }
  const int size = border_size_;
  if (size <= 0) return;
  // Insets the rectangle to the middle of the stroke. Size 3 gives 1 and 2, so 0 to 100 becomes 1
  // to 98 and the stroke covers 0 to 99.
  const int near_inset = size / 2, far_inset = size / 2 + size % 2;
  const RECT rect{p.left + near_inset, p.top + near_inset, p.right - far_inset, p.bottom - far_inset};
  if (border_round_.cx > 0 || border_round_.cy > 0) {
    render->DrawRoundRect(rect, border_round_, size, argb);
  } else {
    render->DrawRect(rect, size, argb);
  }
}

}  // namespace ui

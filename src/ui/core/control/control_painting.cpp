#include "ui/core/control/control.h"
#include "ui/render/render_context.h"

// The painting steps draw nothing yet: they are completed by the image and painting code that
// comes with the render layer. The records they read are kept here already.
namespace ui {

ImageDrawAttributes* Control::GetBkImage() {
  if (!bk_image_.image_name.empty()) return &bk_image_;
  return images_.GetFirstStateImage(kStateImageBk);
}

AttributeResult Control::SetBkImage(const std::wstring& image_string) {
  ImageDrawAttributes parsed;
  parsed.image_string = parsed.image_name = image_string;
  AttributeResult result = parsed.Parse(image_string);
  if (result.refused()) return result;
  if (IsBkImageAnimated()) {
    StopBkAnimation();
    Invalidate();
  }
  bk_image_.ReleaseImage();
  bk_image_ = std::move(parsed);
  play_bk_animation_ = bk_image_.play_count != 0;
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
  if (kind == kStateImageBk && (fixed_width_ == kSizeAuto || fixed_height_ == kSizeAuto)) {
    ArrangeAncestor();
  } else {
    Invalidate();
  }
  return result;
}

void Control::StopBkAnimation() {
  bk_image_.playing = false;
  bk_animation_flag_.Revoke();
}

bool Control::IsBkImageAnimated() const {
  // Frames are known once images are decoded, which the painting code does.
  return false;
}

bool Control::GetImageSize(ImageDrawAttributes& image, SIZE& size) {
  (void)image;
  (void)size;
  return false;
}

IRenderContext* Control::GetCacheRenderContext() { return cache_render_context_.get(); }

void Control::AlphaPaint(IRenderContext* render, const RECT& paint_rect) {
  if (alpha_ == 0) return;
  RECT clip = {};
  if (!IntersectRect(&clip, &paint_rect, &pos_)) return;
  Paint(render, paint_rect);
  PaintChildren(render, paint_rect);
}

void Control::Paint(IRenderContext* render, const RECT& paint_rect) {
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

void Control::AttachCachedBkImage() {}

void Control::ReleaseBkImage() {
  image_work_flag_.Revoke();
  bk_image_.ReleaseImage();
}

void Control::ClearImageCache() {
  for (int kind = kStateImageBk; kind <= kStateImageSelectedFore; ++kind) images_.ClearCachedImages(kind);
  bk_image_.ReleaseImage();
}

void Control::PaintBkColor(IRenderContext* render) { (void)render; }
void Control::PaintBkImage(IRenderContext* render) { (void)render; }
void Control::PaintStatusColor(IRenderContext* render) { state_colors_.Paint(render, paint_rect_, state_); }
void Control::PaintStatusImage(IRenderContext* render) { (void)render; }
void Control::PaintText(IRenderContext* render) { (void)render; }
void Control::PaintBorder(IRenderContext* render) { (void)render; }

}  // namespace ui

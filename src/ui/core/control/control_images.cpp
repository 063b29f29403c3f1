#include <algorithm>

#include "ui/core/control/control.h"
#include "ui/core/dpi_scaler.h"
#include "ui/core/global_resources.h"
#include "ui/core/image/image_path.h"
#include "ui/core/image_info.h"
#include "ui/core/window/window.h"
#include "ui/render/render_context.h"

namespace ui {

namespace {

std::wstring WindowResourcePath(const Window* window) {
  return window ? window->GetResourcePath() : std::wstring();
}

}  // namespace

std::wstring Control::ImagePathOf(const ImageDrawAttributes& image) const {
  std::wstring path = FullImagePath(image.image_name, WindowResourcePath(window_));
  return adapt_bk_image_language_ ? LanguageImagePath(path) : path;
}

void Control::CollectPaintImages(std::vector<ImageDrawAttributes*>& records) {
  if (!bk_image_.image_name.empty()) records.push_back(&bk_image_);
  CollectStateImages(kStateImageBk, records);
  CollectStateImages(kStateImageFore, records);
}

void Control::CollectStateImages(int kind, std::vector<ImageDrawAttributes*>& records) {
  StateImages& images = images_[kind];
  // A state without its own image falls back to the normal one.
  if (images.HasImage(kControlStateNormal)) records.push_back(&images[kControlStateNormal]);
  if (state_ != kControlStateNormal && images.HasImage(state_)) records.push_back(&images[state_]);
}

bool Control::LoadImage(ImageDrawAttributes& image) {
  if (image.image) return true;
  const std::wstring path = ImagePathOf(image);
  image.image = GlobalResources::GetImage(path);
  if (image.image) return true;
  // Missing, damaged or hostile files end here: the record forgets its name so that the next
  // paint does not decode the same file again.
  OutputDebugStringW((L"image not drawn, it cannot be loaded: " + path + L"\n").c_str());
  image.Reset();
  return false;
}

bool Control::GetImageSize(ImageDrawAttributes& image, SIZE& size) {
  if (!LoadImage(image)) return false;
  size = SIZE{image.image->width(), image.image->height()};
  DpiScaler::Instance().ScaleSize(size);
  return true;
}

bool Control::IsBkImageAnimated() const { return bk_image_.image && bk_image_.image->is_animated(); }

bool Control::DrawImage(IRenderContext* render, ImageDrawAttributes& image, const std::wstring& modifier, int fade) {
  if (!render || image.image_name.empty()) return false;
  if (!LoadImage(image)) return false;

  // A modifier changes a copy for this draw; without one the record is used as it is.
  ImageDrawAttributes modified;
  const ImageDrawAttributes* attributes = &image;
  if (!modifier.empty()) {
    modified = image;
    if (modified.Parse(modifier).refused()) return false;
    attributes = &modified;
  }
  const ImageDrawAttributes& draw = *attributes;

  RECT dest = pos_;
  if (IsRectGiven(draw.dest)) {
    dest = RECT{pos_.left + draw.dest.left, pos_.top + draw.dest.top, pos_.left + draw.dest.right,
                pos_.top + draw.dest.bottom};
  }
  RECT source = draw.source;
  if (!IsRectGiven(source)) source = RECT{0, 0, image.image->width(), image.image->height()};

  if (&image == &bk_image_ && IsBkImageAnimated() && play_bk_animation_ && !bk_image_.playing) {
    PlayBkAnimation();
    // Started: the first frame is drawn by the paint its invalidation asks for.
    if (bk_image_.playing) return true;
  }

  const int alpha = fade < 0 ? draw.fade : std::min(fade, 255);
  render->DrawImageFrame(paint_rect_, image.image->frame(image.current_frame), dest, source, draw.corner,
                         static_cast<BYTE>(alpha), draw.x_tiled, draw.y_tiled);
  return true;
}

bool Control::CoversPosition() {
  if (alpha_ != 255 || render_offset_.x != 0 || render_offset_.y != 0) return false;
  if (!bk_color_.empty() && (GlobalResources::GetColor(bk_color_) >> 24) == 0xFF) return true;
  // A background image covers when drawn whole and plainly: no part of the position left out,
  // no fade, no nine-grid, and not animated (the first draw of an animation draws nothing).
  const ImageDrawAttributes& bk = bk_image_;
  if (bk.image_name.empty() || IsRectGiven(bk.dest) || bk.fade != 255) return false;
  const RECT& c = bk.corner;
  if (c.left != 0 || c.top != 0 || c.right != 0 || c.bottom != 0) return false;
  if (!LoadImage(bk_image_) || IsBkImageAnimated()) return false;
  return bk_image_.image->frame(0).opaque;
}

void Control::AttachCachedBkImage() {
  // Image work in flight owns the record.
  if (image_work_flag_.HasWeakFlag() || bk_image_.image_name.empty()) return;
  std::shared_ptr<ImageInfo> cached =
      GlobalResources::FindCachedImage(FullImagePath(bk_image_.image_name, WindowResourcePath(window_)));
  if (cached && cached != bk_image_.image) bk_image_.image = std::move(cached);
}

}  // namespace ui

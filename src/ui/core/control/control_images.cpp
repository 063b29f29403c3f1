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

bool Control::LoadImage(ImageDrawAttributes& image) {
  if (image.image) return true;
  std::wstring path = FullImagePath(image.image_name, WindowResourcePath(window_));
  if (adapt_bk_image_language_) path = LanguageImagePath(path);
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

  ImageDrawAttributes draw = image;
  if (!modifier.empty() && draw.Parse(modifier).refused()) return false;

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
  render->DrawImageWithColorMatrix(paint_rect_, image.image->frame_bitmap(image.current_frame), dest, source,
                                   draw.corner, static_cast<BYTE>(alpha), draw.x_tiled, draw.y_tiled);
  return true;
}

void Control::AttachCachedBkImage() {
  // Image work in flight owns the record.
  if (image_work_flag_.HasWeakFlag() || bk_image_.image_name.empty()) return;
  std::shared_ptr<ImageInfo> cached =
      GlobalResources::FindCachedImage(FullImagePath(bk_image_.image_name, WindowResourcePath(window_)));
  if (cached && cached != bk_image_.image) bk_image_.image = std::move(cached);
}

}  // namespace ui

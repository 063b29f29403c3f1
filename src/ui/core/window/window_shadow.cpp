#include "ui/core/window/window_shadow.h"

#include <vector>

#include "ui/core/dpi_scaler.h"
#include "ui/render/render_context.h"

namespace ui {

namespace {

constexpr int kDefaultCorner = 14;
constexpr int kDefaultRound = 3;
constexpr wchar_t kDefaultImage[] = L"file='../public/bk_shadow.png' corner='30,30,30,30'";

RECT Scaled(RECT rect) {
  DpiScaler::Instance().ScaleRect(rect);
  return rect;
}

// The shadow box's size for a root of the given size: pixels grow by the shadow on both sides,
// stretch (-1) and auto (-2) stay as they are.
int Grown(int root_size, int before, int after) {
  return root_size > 0 ? root_size + before + after : root_size;
}

// The box's rectangle without the part the content covers: the content less the rows of its
// rounded corners.
std::vector<RECT> ShadowBands(const RECT& box, const RECT& content, int corner_rows) {
  const RECT covered{content.left, content.top + corner_rows, content.right, content.bottom - corner_rows};
  if (IsRectEmpty(&covered)) return {box};
  return {RECT{box.left, box.top, box.right, covered.top}, RECT{box.left, covered.bottom, box.right, box.bottom},
          RECT{box.left, covered.top, covered.left, covered.bottom},
          RECT{covered.right, covered.top, box.right, covered.bottom}};
}

}  // namespace

ShadowBox::ShadowBox() : Box(new Layout()) {}

void ShadowBox::Paint(IRenderContext* context, const RECT& paint_rect) {
  Control* content = GetItemAt(0);
  if (!content || !content->IsVisible() || !content->CoversPosition()) {
    const RECT inner = GetPaddingPos();
    RECT outside_part;
    // Only a dirty rectangle entirely inside the content can skip the shadow image.
    const bool inside = IntersectRect(&outside_part, &paint_rect, &inner) && EqualRect(&outside_part, &paint_rect);
    if (!inside) Control::Paint(context, paint_rect);
    return;
  }
  // The content hides the shadow beneath it: only the bands around it are drawn, the rows of
  // its rounded corners included. The shadow's large middle is never drawn.
  const RECT content_pos = content->GetPos(true);
  for (const RECT& band : ShadowBands(GetPos(true), content_pos, content->GetBorderRound().cy)) {
    RECT part;
    if (IntersectRect(&part, &band, &paint_rect)) Control::Paint(context, part);
  }
}

WindowShadow::WindowShadow()
    : image_(kDefaultImage),
      current_corner_(Scaled(RECT{kDefaultCorner, kDefaultCorner, kDefaultCorner, kDefaultCorner})),
      markup_corner_{kDefaultCorner, kDefaultCorner, kDefaultCorner, kDefaultCorner},
      saved_corner_(current_corner_) {}

void WindowShadow::SetImage(const std::wstring& image) {
  image_ = image;
  default_image_ = false;
}

void WindowShadow::SetShadowCorner(const RECT& corner) {
  markup_corner_ = corner;
  current_corner_ = saved_corner_ = Scaled(corner);
}

Control* WindowShadow::AttachShadow(Control* root) {
  if (!attached_) return root;
  shadow_box_ = new ShadowBox();
  shadow_box_alive_ = shadow_box_->GetOrCreateWeakFlag();
  shadow_box_->GetLayout()->SetPadding(current_corner_, false);
  const RECT& c = current_corner_;
  const int width = Grown(root->GetFixedWidth(), c.left, c.right);
  const int height = Grown(root->GetFixedHeight(), c.top, c.bottom);
  if (width >= -2) shadow_box_->SetFixedWidth(width, false, false);
  if (height >= -2) shadow_box_->SetFixedHeight(height, false);
  if (default_image_) root->SetBorderRound(SIZE{kDefaultRound, kDefaultRound});
  shadow_box_->Add(root);
  shadow_box_->SetBkImage(image_);
  return shadow_box_;
}

void WindowShadow::ApplyCorner(const RECT& corner, int round) {
  current_corner_ = corner;
  ShadowBox* box = GetShadowBox();
  if (!box) return;
  box->GetLayout()->SetPadding(corner, false);
  if (default_image_ && box->GetItemAt(0)) box->GetItemAt(0)->SetBorderRound(SIZE{round, round});
}

void WindowShadow::MaximizedOrRestored(bool maximized) {
  if (!attached_ || !GetShadowBox()) return;
  if (maximized) {
    ApplyCorner(RECT{0, 0, 0, 0}, 0);
  } else {
    ApplyCorner(saved_corner_, kDefaultRound);
  }
}

void WindowShadow::DpiChanged() {
  current_corner_ = saved_corner_ = Scaled(markup_corner_);
  if (ShadowBox* box = GetShadowBox()) box->GetLayout()->SetPadding(markup_corner_, true);
}

}  // namespace ui

#include <algorithm>

#include "ui/core/box/box.h"
#include "ui/core/window/window.h"

namespace ui {

namespace {

constexpr UINT kVisible = 0x1;
constexpr UINT kSelfFirst = 0x80000000;

RECT Shrink(RECT rect, const RECT& by) {
  rect.left += by.left;
  rect.top += by.top;
  rect.right -= by.right;
  rect.bottom -= by.bottom;
  return rect;
}

bool HasPositiveSide(const RECT& rect) {
  return rect.left > 0 || rect.top > 0 || rect.right > 0 || rect.bottom > 0;
}

// A layered window that sticks out of the virtual screen gets its off-screen parts painted too.
void WidenBeyondScreen(const RECT& window_rect, const RECT& client, RECT& update) {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int right = left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int bottom = top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // The update rectangle is in client coordinates; the screen edges are moved there too.
  const int dx = window_rect.left;
  const int dy = window_rect.top;
  if (window_rect.left < left && update.left == left - dx) update.left = client.left;
  if (window_rect.top < top && update.top == top - dy) update.top = client.top;
  if (window_rect.right > right && update.right == right - dx) update.right = client.right;
  if (window_rect.bottom > bottom && update.bottom == bottom - dy) update.bottom = client.bottom;
}

}  // namespace

Control* Window::NeedsArrangeVisitor(Control* control, void*) {
  return control->IsArrangePending() ? control : nullptr;
}

SIZE Window::EstimateRootWindowSize() {
  const SIZE estimate = root_->EstimateSize(SIZE{99999, 99999});
  auto fit = [](int value, int minimum, int maximum) {
    value = std::max(value, minimum);
    return maximum >= 0 ? std::min(value, maximum) : value;
  };
  return SIZE{fit(estimate.cx, root_->GetMinWidth(), root_->GetMaxWidth()),
              fit(estimate.cy, root_->GetMinHeight(), root_->GetMaxHeight())};
}

void Window::FitWindowToRoot() {
  if (!layout_pending_ || !root_->IsArrangePending()) return;
  if (root_->GetFixedWidth() != -2 && root_->GetFixedHeight() != -2) return;
  const SIZE size = EstimateRootWindowSize();
  RECT window_rect;
  GetWindowRect(hwnd_, &window_rect);
  MoveWindow(hwnd_, window_rect.left, window_rect.top, size.cx, size.cy, TRUE);
}

void Window::ArrangePendingControls(const RECT& client) {
  layout_pending_ = false;
  if (IsRectEmpty(&client)) return;
  if (root_->IsArrangePending()) {
    root_->SetPos(client);
    return;
  }
  // Each pass places one pending control again at its own place, which clears its flag.
  while (Control* pending =
             root_->FindControl(&Window::NeedsArrangeVisitor, nullptr, kVisible | kSelfFirst)) {
    pending->SetPos(pending->GetPos(true));
    if (pending->IsArrangePending()) break;  // a control that never settles must not hang us
  }
}

void Window::RestoreAlpha(const RECT& update, const SIZE& window_size) {
  ShadowBox* shadow_box = shadow_.GetShadowBox();
  RECT fix;
  if (shadow_.IsAttached() && shadow_box && render_offset_.x == 0 && render_offset_.y == 0) {
    const RECT inner = shadow_box->GetPaddingPos();
    if (!IntersectRect(&fix, &update, &inner)) return;
    const RECT padding = shadow_box->GetLayout()->GetPadding();
    const RECT keep{padding.left + 1, padding.top + 1, padding.right + 1, padding.bottom + 1};
    render_context_->RestoreAlpha(fix, keep, 0);
    return;
  }
  if (HasPositiveSide(alpha_fix_corner_)) {
    Box* box = dynamic_cast<Box*>(root_.get());
    const RECT inner = Shrink(box ? box->GetPaddingPos() : root_->GetPos(true), alpha_fix_corner_);
    if (!IntersectRect(&fix, &update, &inner)) return;
    render_context_->RestoreAlpha(fix, RECT{0, 0, 0, 0}, 0);
    return;
  }
  const SIZE previous = previous_initial_size_;
  if (previous.cx <= 0 || previous.cy <= 0) return;
  const RECT s = shadow_.IsAttached() ? shadow_.GetShadowCorner() : RECT{0, 0, 0, 0};
  const int dx = (window_size.cx - 2 * (s.left + s.right)) / 2;
  const int dy = (window_size.cy - 2 * (s.top + s.bottom)) / 2;
  fix = RECT{edging_.left - previous.cx / 2 + dx, edging_.top - previous.cy / 2 + dy,
             previous.cx / 2 - edging_.right + dx, previous.cy / 2 - edging_.bottom + dy};
  render_context_->RestoreAlpha(fix, RECT{0, 0, 0, 0}, 0);
}

void Window::Paint() {
  PAINTSTRUCT ps;
  if (IsIconic(hwnd_) || !root_ || !render_context_) {
    BeginPaint(hwnd_, &ps);
    EndPaint(hwnd_, &ps);
    return;
  }
  FitWindowToRoot();

  RECT update;
  const bool has_update = GetUpdateRect(hwnd_, &update, FALSE) != 0;
  if (!has_update && !first_show_pending_) return;
  RECT client;
  RECT window_rect;
  GetClientRect(hwnd_, &client);
  GetWindowRect(hwnd_, &window_rect);
  if (!has_update) update = client;
  if (layered_) WidenBeyondScreen(window_rect, client, update);

  BeginPaint(hwnd_, &ps);
  if (layout_pending_) {
    ArrangePendingControls(client);
    if (first_show_pending_) {
      first_show_pending_ = false;
      FadeIn();
    }
  }

  const SIZE size{client.right - client.left, client.bottom - client.top};
  if (render_context_->Resize(size.cx, size.cy)) {
    render_context_->SetRenderTransparent(!shadow_.IsAttached());
    update = client;
  }
  if (layered_) render_context_->ClearAlpha(update, 0);

  render_context_->SetClip(update);
  const POINT old_origin = render_context_->OffsetWindowOrg(render_offset_);
  root_->Paint(render_context_.get(), update);
  root_->PaintChildren(render_context_.get(), update);
  render_context_->SetWindowOrg(old_origin);

  if (layered_) {
    RestoreAlpha(update, SIZE{window_rect.right - window_rect.left,
                              window_rect.bottom - window_rect.top});
    POINT destination{window_rect.left, window_rect.top};
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(alpha_), AC_SRC_ALPHA};
    UpdateLayeredWindow(hwnd_, nullptr, &destination, const_cast<SIZE*>(&size),
                        render_context_->GetDC(), &source, 0, &blend, ULW_ALPHA);
  } else {
    ::BitBlt(ps.hdc, update.left, update.top, update.right - update.left,
             update.bottom - update.top, render_context_->GetDC(), update.left, update.top,
             SRCCOPY);
  }
  EndPaint(hwnd_, &ps);
  render_context_->ClearClip();
}

}  // namespace ui

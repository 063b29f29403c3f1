/*
 * Keeps a control's tooltip, visibility, enablement, search and appearance state and passes
 * changes on to the window and the layout. A typical setter skips an unchanged value, stores the
 * new one and calls Invalidate for a repaint, or ArrangeAncestor when the control may take a
 * different space. Some setters scale lengths for DPI themselves and others store them as given,
 * so check which before calling. The window holds the focus, so hiding a control also takes the
 * focus away there.
 */
#include "ui/core/control/control.h"

#include "ui/core/dpi_scaler.h"
#include "ui/core/global_resources.h"
#include "ui/core/language/language_table.h"
#include "ui/core/text_util.h"
#include "ui/core/window/window.h"

namespace ui {

Control::Control() {
  state_colors_.SetControl(this);
  images_.SetControl(this);
  animations_.SetControl(this);
}

Control::~Control() {
  if (window_) window_->ForgetControl(this);
}

std::wstring Control::GetToolTipText() const {
  // A skin names most tooltips by language key ("tooltiptextid"); an own text comes first.
  if (tooltip_text_.empty() && !tooltip_text_id_.empty()) return LanguageTable::Instance().GetString(tooltip_text_id_);
  return tooltip_text_;
}

std::string Control::GetToolTipTextUtf8() const {
  std::string utf8;
  TextUtil::WideToUtf8(GetToolTipText(), utf8);
  return utf8;
}

void Control::SetToolTipText(const std::wstring& text) {
  std::wstring value = text;
  TextUtil::ReplaceAll(L"<n>", L"\r\n", value);
  tooltip_text_ = value;
  Invalidate();
}

void Control::SetToolTipTextUtf8(const std::string& text) {
  // Clearing the own text lets GetToolTipText fall back to the language key, if one is set.
  if (text.empty()) {
    tooltip_text_.clear();
    Invalidate();
    return;
  }
  std::wstring wide;
  TextUtil::Utf8ToWide(text, wide);
  if (wide == tooltip_text_) return;
  SetToolTipText(wide);
}

void Control::SetToolTipTextId(const std::wstring& id) {
  if (id == tooltip_text_id_) return;
  tooltip_text_id_ = id;
  Invalidate();
}

void Control::SetToolTipTextIdUtf8(const std::string& id) {
  std::wstring wide;
  TextUtil::Utf8ToWide(id, wide);
  SetToolTipTextId(wide);
}

// The width is kept scaled, so GetToolTipWidth returns a value that must not be passed in again:
// at 150 percent, 200 is stored as 300.
void Control::SetToolTipWidth(int width) { tooltip_width_ = DpiScaler::Instance().Scale(width); }

std::string Control::GetDataIdUtf8() const {
  std::string utf8;
  TextUtil::WideToUtf8(data_id_, utf8);
  return utf8;
}

void Control::SetDataIdUtf8(const std::string& id) { TextUtil::Utf8ToWide(id, data_id_); }

void Control::SetFadeVisible(bool visible) {
  if (visible) {
    animations_.Appear();
  } else {
    animations_.Disappear();
  }
}

void Control::SetVisible(bool visible) {
  if (visible_ == visible) return;
  // Taken before visible_ changes, because only a difference in IsVisible() re-lays out the
  // ancestors; a control that stays hidden for another reason costs no layout.
  const bool was_visible = IsVisible();
  visible_ = visible;
  focused_ = false;
  if (!visible && window_ && window_->GetFocus() == this) window_->SetFocus(nullptr);
  if (IsVisible() != was_visible) ArrangeAncestor();
  if (!IsVisible() && IsBkImageAnimated()) {
    StopBkAnimation();
    Invalidate();
  }
}

void Control::SetInternVisible(bool visible) {
  // visible_ is left alone, so the control's own setting survives being hidden and shown by an
  // ancestor.
  intern_visible_ = visible;
  if (!visible && window_ && window_->GetFocus() == this) window_->SetFocus(nullptr);
  if (!IsVisible() && IsBkImageAnimated()) {
    StopBkAnimation();
    Invalidate();
  }
}

void Control::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (enabled) {
    // A control comes back in the normal state without hot blending, even if it was hot when it
    // was disabled.
    hot_alpha_ = 0;
    state_ = kControlStateNormal;
  } else {
    state_ = kControlStateDisabled;
  }
  Invalidate();
}

void Control::SetFocus() {
  if (no_focus_ || !window_) return;
  window_->SetFocus(this);
}

Control* Control::FindControl(const FindControlCallback& callback, void* data, UINT flags, POINT scroll_pos) {
  (void)scroll_pos;
  if ((flags & kFindVisible) && !IsVisible()) return nullptr;
  if ((flags & kFindEnabled) && !IsEnabled()) return nullptr;
  if (flags & kFindHitTest) {
    if (!mouse_enabled_ || !data) return nullptr;
    // PtInRect leaves out the right and bottom edges: with a position from 0 to 100, x = 99 hits
    // and x = 100 misses, so two controls sharing an edge do not both match.
    if (!PtInRect(&pos_, *static_cast<const POINT*>(data))) return nullptr;
  }
  return callback ? callback(this, data) : nullptr;
}

void Control::SetMargin(RECT margin, bool need_dpi_scale) {
  // Scaling comes before the comparison because margin_ holds scaled values: at 150 percent a 10
  // is compared and stored as 15.
  if (need_dpi_scale) DpiScaler::Instance().ScaleRect(margin);
  if (EqualRect(&margin, &margin_)) return;
  margin_ = margin;
  ArrangeAncestor();
}

SIZE Control::EstimateText(SIZE available, bool* re_estimate) {
  (void)available;
  (void)re_estimate;
  return SIZE{0, 0};
}

bool Control::IsPointIn(POINT point) const {
  const SIZE scroll = GetScrollOffset();
  point.x += scroll.cx;
  point.y += scroll.cy;
  return PtInRect(&pos_, point) != FALSE;
}

void Control::SetBkColor(const std::wstring& color) {
  if (color == bk_color_) return;
  bk_color_ = color;
  Invalidate();
}

void Control::SetStateColor(int state, const std::wstring& color) {
  if (state_colors_.GetStateColor(state) == color) return;
  // This follows the equality check, so setting the same hot colour again does not turn a
  // switched-off fade back on.
  if (state == kControlStateHot) animations_.SetFadeHot(true);
  state_colors_.SetStateColor(state, color);
  Invalidate();
}

void Control::SetBorderColor(const std::wstring& color) {
  if (color == border_color_) return;
  border_color_ = color;
  Invalidate();
}

void Control::SetBorderSize(int size) {
  if (size == border_size_) return;
  border_size_ = size;
  Invalidate();
}

void Control::SetBorderSizes(RECT sizes) {
  border_sizes_ = sizes;
  Invalidate();
}

void Control::SetBorderRound(SIZE round) {
  DpiScaler::Instance().ScaleSize(round);
  border_round_ = round;
  Invalidate();
}

void Control::SetAlpha(int alpha) {
  // Blending takes one byte: a value outside 0..255 would wrap around.
  alpha_ = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
  Invalidate();
}

void Control::SetHotAlpha(int alpha) {
  hot_alpha_ = alpha;
  Invalidate();
}

void Control::SetRenderOffset(POINT offset) {
  render_offset_ = offset;
  Invalidate();
}

void Control::SetRenderOffsetX(int x) {
  render_offset_.x = x;
  Invalidate();
}

void Control::SetRenderOffsetY(int y) {
  render_offset_.y = y;
  Invalidate();
}

void Control::SetState(int state) {
  // Pushed and disabled keep the present hot_alpha_. enabled_ is not touched, so setting the
  // disabled state here does not change what IsEnabled returns.
  if (state == kControlStateNormal) hot_alpha_ = 0;
  if (state == kControlStateHot) hot_alpha_ = 255;
  state_ = state;
  Invalidate();
}

void Control::SetChannel(const std::wstring& channel) {
  channel_ = channel;
  bool meant_for_program = false;
  for (const std::wstring& name : TextUtil::Split(channel, L" ")) {
    // Whole names are compared: the list "AppStore Beta" matches the channel "Beta" but not "Bet".
    // A match does not show a control that was hidden earlier.
    if (name == GlobalResources::GetProgramChannel()) meant_for_program = true;
  }
  if (!meant_for_program) SetFadeVisible(false);
  Invalidate();
}

}  // namespace ui

/*
 * Looks up a colour name per control state and fills a rectangle with it, either as one opaque
 * fill after the fallback steps or, during the hot animation, as two layers.
 */
#include "ui/core/image/state_colors.h"

#include <algorithm>

#include "ui/core/control/control.h"
#include "ui/render/render_context.h"

namespace ui {

const std::wstring& StateColors::GetStateColor(int state) const {
  static const std::wstring empty;
  auto found = colors_.find(state);
  return found == colors_.end() ? empty : found->second;
}

void StateColors::SetStateColor(int state, const std::wstring& color) { colors_[state] = color; }

void StateColors::Paint(IRenderContext* render, const RECT& rect, int state) {
  if (!render) return;
  const bool hover = state == kControlStateNormal || state == kControlStateHot;
  if (control_ && hover && HasHotColor() && control_->GetAnimationManager().HasAnimation(kAnimationHot)) {
    // The hot colour fades in over the normal one.
    render->DrawColor(rect, GetStateColor(kControlStateNormal), 255);
    // Only the upper bound is cut here; the test below drops zero and negative values, so the cast
    // to BYTE gets 1 to 255.
    const int hot_alpha = std::min(control_->GetHotAlpha(), 255);
    if (hot_alpha > 0) render->DrawColor(rect, GetStateColor(kControlStateHot), static_cast<BYTE>(hot_alpha));
    return;
  }
  // The order lets a pushed state with neither its own nor a hot colour pass through hot to
  // normal, while disabled goes straight to normal.
  if (state == kControlStatePushed && GetStateColor(state).empty()) state = kControlStateHot;
  if (state == kControlStateHot && GetStateColor(state).empty()) state = kControlStateNormal;
  if (state == kControlStateDisabled && GetStateColor(state).empty()) state = kControlStateNormal;
  render->DrawColor(rect, GetStateColor(state), 255);
}

}  // namespace ui

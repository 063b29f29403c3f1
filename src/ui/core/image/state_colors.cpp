#include "ui/core/image/state_colors.h"

namespace ui {

const std::wstring& StateColors::GetStateColor(int state) const {
  static const std::wstring empty;
  auto found = colors_.find(state);
  return found == colors_.end() ? empty : found->second;
}

void StateColors::SetStateColor(int state, const std::wstring& color) { colors_[state] = color; }

void StateColors::Paint(IRenderContext* render, const RECT& rect, int state) {
  // Drawn by the painting code that comes with the render layer.
  (void)render;
  (void)rect;
  (void)state;
}

}  // namespace ui

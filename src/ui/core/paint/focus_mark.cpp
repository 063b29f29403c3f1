#include "ui/core/paint/focus_mark.h"

#include "ui/core/dpi_scaler.h"
#include "ui/core/global_resources.h"
#include "ui/render/render_context.h"

namespace ui {

namespace {

constexpr int kRingWidth = 2;
constexpr int kRingRound = 6;

}  // namespace

void PaintFocusMark(IRenderContext* render, const RECT& pos, SIZE border_round) {
  if (!render) return;
  const int width = DpiScaler::Instance().Scale(kRingWidth);
  // Too small to hold a ring inside it: nothing a player could see anyway.
  if (pos.right - pos.left <= 2 * width || pos.bottom - pos.top <= 2 * width) return;
  DWORD color = GlobalResources::GetColor(kFocusMarkColorName);
  if ((color >> 24) == 0) color = kDefaultFocusMarkColor;
  // The pen is centred on the line: inset by half its width it stays inside the rectangle.
  const int near_inset = width / 2, far_inset = width / 2 + width % 2;
  const RECT ring{pos.left + near_inset, pos.top + near_inset, pos.right - far_inset, pos.bottom - far_inset};
  SIZE round = border_round;
  if (round.cx <= 0 && round.cy <= 0) {
    const int scaled = DpiScaler::Instance().Scale(kRingRound);
    round = SIZE{scaled, scaled};
  }
  render->DrawRoundRect(ring, round, width, color);
}

}  // namespace ui

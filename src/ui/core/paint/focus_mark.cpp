#include "ui/core/paint/focus_mark.h"

#include <algorithm>

#include "ui/core/dpi_scaler.h"
#include "ui/core/global_resources.h"
#include "ui/render/render_context.h"

namespace ui {

namespace {

// Black and white: against any colour one of them has a contrast of at least 4.5:1.
constexpr DWORD kDarkLine = 0xFF000000;
constexpr DWORD kLightLine = 0xFFFFFFFF;
// The corners' ellipse at 100 %, as the skin's buttons round theirs.
constexpr int kRingRound = 16;

struct RingLine {
  int width;
  DWORD color;
};

DWORD SkinColor() {
  const DWORD color = GlobalResources::GetColor(kFocusMarkColorName);
  return (color >> 24) == 0 ? kDefaultFocusMarkColor : color;
}

}  // namespace

int FocusMarkDepth() {
  const DpiScaler& dpi = DpiScaler::Instance();
  return dpi.Scale(1) + dpi.Scale(2) + dpi.Scale(1);
}

void PaintFocusMark(IRenderContext* render, const RECT& pos, SIZE border_round) {
  if (!render) return;
  const int depth = FocusMarkDepth();
  if (pos.right - pos.left <= 2 * depth || pos.bottom - pos.top <= 2 * depth) return;
  const DpiScaler& dpi = DpiScaler::Instance();
  const RingLine lines[] = {{dpi.Scale(1), kDarkLine}, {dpi.Scale(2), SkinColor()}, {dpi.Scale(1), kLightLine}};
  SIZE round = border_round;
  if (round.cx <= 0 && round.cy <= 0) round.cx = round.cy = dpi.Scale(kRingRound);
  int inset = 0;
  for (const RingLine& line : lines) {
    // A pen of odd width centred on a pixel covers whole pixels; an even width is drawn one pixel
    // wider, inwards, where the next line paints over it.
    const int pen = line.width | 1;
    const int centre = inset + pen / 2;
    const RECT path{pos.left + centre, pos.top + centre, pos.right - 1 - centre, pos.bottom - 1 - centre};
    const SIZE corners{std::max<LONG>(round.cx - 2 * centre, 0), std::max<LONG>(round.cy - 2 * centre, 0)};
    render->DrawRoundRect(path, corners, pen, line.color);
    inset += line.width;
  }
}

}  // namespace ui

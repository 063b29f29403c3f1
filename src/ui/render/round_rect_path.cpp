/*
 * Appends a rounded rectangle as its own figure, clockwise from the top-left corner.
 */
#include "ui/render/round_rect_path.h"

namespace ui {

void AddRoundRectFigure(Gdiplus::GraphicsPath& path, const RECT& rect, const SIZE& round) {
  const INT cx = round.cx, cy = round.cy;
  const INT left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
  path.StartFigure();
  path.AddArc(left, top, cx, cy, 180, 90);
  // With left 0 and cx 10 the arc ends at x = 5; GDI+ bridges the gap to this line's start at 10
  // with a straight segment.
  path.AddLine(left + cx, top, right - cx, top);
  path.AddArc(right - cx, top, cx, cy, 270, 90);
  path.AddLine(right, top + cy, right, bottom - cy);
  path.AddArc(right - cx, bottom - cy, cx, cy, 0, 90);
  path.AddLine(right - cx, bottom, left + cx, bottom);
  path.AddArc(left, bottom - cy, cx, cy, 90, 90);
  path.AddLine(left, bottom - cy, left, top + cy);
  path.CloseFigure();
}

}  // namespace ui

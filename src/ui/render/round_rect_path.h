#pragma once

#include <windows.h>

#include "ui/render/gdiplus_headers.h"

namespace ui {

// Adds the closed outline of `rect` with corners rounded by arcs of `round` (the arcs' ellipse
// size, as for RoundRect) to `path`.
void AddRoundRectFigure(Gdiplus::GraphicsPath& path, const RECT& rect, const SIZE& round);

}  // namespace ui

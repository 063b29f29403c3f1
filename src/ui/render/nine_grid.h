#pragma once

#include <windows.h>

#include <vector>

namespace ui {

// One piece of a nine-grid draw: where it goes and which part of the image it comes from.
struct ImagePart {
  RECT dest;
  RECT source;
};

// What to lay out: the destination and source rectangles, the corner widths in image pixels and
// the same widths as drawn (DPI-scaled), and whether the middle tiles instead of stretching.
struct NineGrid {
  RECT dest;
  RECT source;
  RECT corners;
  RECT scaled_corners;
  bool x_tiled = false;
  bool y_tiled = false;
};

// The parts to draw, middle first (row by row, left to right when tiled), then the eight
// borders; parts that miss the paint rectangle or have nothing to draw are left out. Negative
// corner widths count as 0. A tiled middle with no source extent along a tiled direction gives
// no middle part; tiles are laid only where they meet the paint rectangle, so their number is
// bounded by it.
std::vector<ImagePart> LayOutNineGrid(const RECT& paint, const NineGrid& grid);

}  // namespace ui

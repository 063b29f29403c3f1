/*
 * Splits an image draw into a middle that stretches or tiles and eight borders around it, and
 * lists matching destination and source rectangles. LayOutNineGrid clamps the corner widths, lets
 * AddMiddle cross the spans that LaySpans makes for each axis, then filters a table of the
 * borders. Sources are cut with the unscaled corner widths and destinations with the scaled ones,
 * which is how the borders get their scaling. Nothing is drawn here and no state is kept between
 * calls.
 */
#include "ui/render/nine_grid.h"

#include <algorithm>
#include <cstdint>

namespace ui {

namespace {

// The larger start must lie before the smaller end on both axes, so rectangles that merely share
// an edge do not meet.
bool Meets(const RECT& a, const RECT& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

bool HasArea(const RECT& rect) { return rect.left < rect.right && rect.top < rect.bottom; }

// The widths serve as insets; a negative one would push the middle outside its rectangle.
RECT NonNegative(const RECT& corners) {
  return RECT{std::max<LONG>(corners.left, 0), std::max<LONG>(corners.top, 0),
              std::max<LONG>(corners.right, 0), std::max<LONG>(corners.bottom, 0)};
}

// One span of a tiled direction: [start, end) in the destination and its source start and
// length (cut like the span, never scaled).
struct Span {
  LONG start;
  LONG end;
  LONG source_start;
  LONG source_end;
};

// The spans along one direction. Without tiling: the whole middle, stretched from the whole
// source middle. With tiling: tiles of the source extent from `start`, only those that meet
// [visible_start, visible_end).
std::vector<Span> LaySpans(LONG start, LONG end, LONG source_start, LONG source_end, bool tiled,
                           LONG visible_start, LONG visible_end) {
  std::vector<Span> spans;
  if (start >= end || source_start >= source_end) return spans;
  if (!tiled) {
    spans.push_back({start, end, source_start, source_end});
    return spans;
  }
  // Computed in 64 bits so that neither the extent nor the steps of the loop can overflow a LONG.
  const int64_t tile = static_cast<int64_t>(source_end) - source_start;
  const int64_t first_visible = std::max<int64_t>(visible_start, start);
  const int64_t last_visible = std::min<int64_t>(visible_end, end);
  if (first_visible >= last_visible) return spans;
  // Jumps straight to the tile holding the first visible position. With start 0, end 100, a source
  // extent of 30 and 50 to 80 visible, index is 1 and the loop lays [30, 60) and [60, 90).
  int64_t index = (first_visible - start) / tile;
  for (int64_t at = start + index * tile; at < last_visible; at += tile) {
    // A tile that would pass `end` is cut, and its source by the same amount, so it keeps its
    // scale: in the example above a tile at 90 would end at 100 and use 10 source pixels.
    const int64_t span_end = std::min<int64_t>(at + tile, end);
    spans.push_back({static_cast<LONG>(at), static_cast<LONG>(span_end), source_start,
                     static_cast<LONG>(source_start + (span_end - at))});
  }
  return spans;
}

void AddMiddle(const RECT& paint, const NineGrid& grid, const RECT& c, const RECT& d,
               std::vector<ImagePart>& parts) {
  const RECT dest = {grid.dest.left + d.left, grid.dest.top + d.top, grid.dest.right - d.right,
                     grid.dest.bottom - d.bottom};
  const RECT source = {grid.source.left + c.left, grid.source.top + c.top,
                       grid.source.right - c.right, grid.source.bottom - c.bottom};
  // Corners wider than the rectangle turn it inside out; HasArea then drops the middle, while the
  // borders are still judged on their own.
  if (!HasArea(dest) || !HasArea(source) || !Meets(dest, paint)) return;
  // Only a tiled axis is limited to the paint rectangle. A stretched axis gives one span, so
  // without tiling there is a single part.
  const auto columns = LaySpans(dest.left, dest.right, source.left, source.right, grid.x_tiled,
                                paint.left, paint.right);
  const auto rows = LaySpans(dest.top, dest.bottom, source.top, source.bottom, grid.y_tiled,
                             paint.top, paint.bottom);
  for (const Span& row : rows) {
    for (const Span& column : columns) {
      parts.push_back({RECT{column.start, row.start, column.end, row.end},
                       RECT{column.source_start, row.source_start, column.source_end, row.source_end}});
    }
  }
}

}  // namespace

std::vector<ImagePart> LayOutNineGrid(const RECT& paint, const NineGrid& grid) {
  std::vector<ImagePart> parts;
  const RECT c = NonNegative(grid.corners);
  const RECT d = NonNegative(grid.scaled_corners);
  AddMiddle(paint, grid, c, d, parts);

  const RECT& dst = grid.dest;
  const RECT& src = grid.source;
  // `wanted` tests the unscaled widths; a border whose scaled width is 0 still drops out through
  // HasArea below. With a left corner of 10 drawn as 15, the left column fills the first 15
  // destination pixels from the first 10 of the source.
  const struct {
    bool wanted;
    RECT dest;
    RECT source;
  } borders[] = {
      {c.left > 0 && c.top > 0, {dst.left, dst.top, dst.left + d.left, dst.top + d.top},
       {src.left, src.top, src.left + c.left, src.top + c.top}},
      {c.top > 0, {dst.left + d.left, dst.top, dst.right - d.right, dst.top + d.top},
       {src.left + c.left, src.top, src.right - c.right, src.top + c.top}},
      {c.right > 0 && c.top > 0, {dst.right - d.right, dst.top, dst.right, dst.top + d.top},
       {src.right - c.right, src.top, src.right, src.top + c.top}},
      {c.left > 0, {dst.left, dst.top + d.top, dst.left + d.left, dst.bottom - d.bottom},
       {src.left, src.top + c.top, src.left + c.left, src.bottom - c.bottom}},
      {c.right > 0, {dst.right - d.right, dst.top + d.top, dst.right, dst.bottom - d.bottom},
       {src.right - c.right, src.top + c.top, src.right, src.bottom - c.bottom}},
      {c.left > 0 && c.bottom > 0, {dst.left, dst.bottom - d.bottom, dst.left + d.left, dst.bottom},
       {src.left, src.bottom - c.bottom, src.left + c.left, src.bottom}},
      {c.bottom > 0, {dst.left + d.left, dst.bottom - d.bottom, dst.right - d.right, dst.bottom},
       {src.left + c.left, src.bottom - c.bottom, src.right - c.right, src.bottom}},
      {c.right > 0 && c.bottom > 0, {dst.right - d.right, dst.bottom - d.bottom, dst.right, dst.bottom},
       {src.right - c.right, src.bottom - c.bottom, src.right, src.bottom}},
  };
  // Each border is one part, stretched along its edge even when the middle is tiled.
  for (const auto& border : borders) {
    if (border.wanted && HasArea(border.dest) && HasArea(border.source) && Meets(border.dest, paint)) {
      parts.push_back({border.dest, border.source});
    }
  }
  return parts;
}

}  // namespace ui

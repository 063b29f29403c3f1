/*
 * Computes where the parts of a scroll bar lie and converts thumb movement back into scroll units.
 * The functions keep no state and work from the metrics passed in. Layout is done with distances
 * along and across the axis, and MakeRect turns them into window rectangles for either direction.
 * ThumbTravel measures the laid-out thumb, and its result is the travel DragOffset divides by.
 */
#include "ui/controls/scroll_bar/scroll_bar_geometry.h"

#include <algorithm>

namespace ui {

namespace {

// A span along the bar's axis and one across it, turned into a rectangle.
RECT MakeRect(bool horizontal, int along_from, int along_to, int across_from, int across_to) {
  if (horizontal) return RECT{along_from, across_from, along_to, across_to};
  return RECT{across_from, along_from, across_to, along_to};
}

int Length(const ScrollBarMetrics& m) {
  return m.horizontal ? m.bar.right - m.bar.left : m.bar.bottom - m.bar.top;
}

int ButtonsLength(const ScrollBarMetrics& m) {
  return (m.show_button1 ? m.thickness : 0) + (m.show_button2 ? m.thickness : 0);
}

}  // namespace

bool IsZeroRect(const RECT& rect) {
  return rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0;
}

ScrollBarParts LayOutScrollBar(const ScrollBarMetrics& m) {
  const int start = m.horizontal ? m.bar.left : m.bar.top;
  const int end = m.horizontal ? m.bar.right : m.bar.bottom;
  const int cross = m.horizontal ? m.bar.top : m.bar.left;
  const int length = Length(m);
  const int t = m.thickness;
  const int track = length - ButtonsLength(m);
  ScrollBarParts parts;
  if (track <= t) {
    // No room for a thumb: the buttons share the length.
    const int button = std::min(t, length / 2);
    // With length 30 and thickness 16 each button gets min(16, 15) = 15, so the two meet in the
    // middle. The thumb stays all zeros, which IsZeroRect detects.
    if (m.show_button1) parts.button1 = MakeRect(m.horizontal, start, start + button, cross, cross + t);
    if (m.show_button2) parts.button2 = MakeRect(m.horizontal, end - button, end, cross, cross + t);
    return parts;
  }
  const int near_end = m.show_button1 ? start + t : start;  // button1's far edge
  const int far_start = m.show_button2 ? end - t : end;      // button2's near edge
  // A hidden button gets a rectangle of no length here, because near_end equals start or far_start
  // equals end.
  parts.button1 = MakeRect(m.horizontal, start, near_end, cross, cross + t);
  parts.button2 = MakeRect(m.horizontal, far_start, end, cross, cross + t);
  const int64_t denominator = static_cast<int64_t>(length) + m.range;
  // With nothing to scroll the thumb fills the track. Returning here also keeps the division by
  // range below from dividing by zero.
  if (m.range <= 0 || denominator <= 0) {
    parts.thumb = MakeRect(m.horizontal, near_end, far_start, cross, cross + t);
    return parts;
  }
  // 64-bit products: a long bar times a long track must not overflow.
  int thumb = static_cast<int>(static_cast<int64_t>(track) * length / denominator);
  thumb = std::max(thumb, m.thumb_min_length);
  const int64_t pos = std::clamp<int64_t>(m.pos, 0, m.range);
  // Bar 0 to 200, thickness 16, both buttons, range 200, position 100: the track is 168, the thumb
  // 168 * 200 / 400 = 84, and its start 16 + 84 * 100 / 200 = 58.
  int thumb_start = near_end + static_cast<int>((static_cast<int64_t>(track) - thumb) * pos / m.range);
  if (thumb_start + thumb > far_start) thumb_start = far_start - thumb;
  parts.thumb = MakeRect(m.horizontal, thumb_start, thumb_start + thumb, cross, cross + t);
  return parts;
}

int ThumbTravel(const ScrollBarMetrics& m, const RECT& thumb) {
  const int thumb_length = m.horizontal ? thumb.right - thumb.left : thumb.bottom - thumb.top;
  return Length(m) - thumb_length - ButtonsLength(m);
}

// Inverse of the thumb placement: 42 pixels of a travel of 84 over a range of 200 give 100 units.
// Multiplying first keeps the precision; a move towards the start gives a negative offset.
int64_t DragOffset(int moved, int64_t range, int travel) {
  if (travel == 0) return 0;
  return static_cast<int64_t>(moved) * range / travel;
}

}  // namespace ui

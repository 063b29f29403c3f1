/*
 * Turns a value in a range into bar and thumb rectangles, and a point back into a value. The
 * rectangle functions work in double and narrow to int through TruncateToInt, and they test the
 * span before dividing by it. SliderValueAt is the inverse of the thumb placement, so the two must
 * keep the same track length: the bar less one thumb.
 */
#include "ui/controls/progress/progress_geometry.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace ui {

namespace {

// max - min without overflow; not positive for a range that cannot be divided by.
double Span(const BarValue& v) { return static_cast<double>(v.max) - v.min; }

}  // namespace

// The limits are tested before the cast because converting a double outside the int range is
// undefined behaviour in C++.
int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

// With the range 0 to 100, the value 40 on a bar 200 wide gives right = 80. The value 25 on a
// vertical bar 100 high gives top = 75, leaving the lower quarter filled.
RECT ProgressFillRect(const RECT& bar, bool horizontal, const BarValue& v) {
  const int width = bar.right - bar.left, height = bar.bottom - bar.top;
  const double span = Span(v);
  if (horizontal) {
    const int right = span > 0 ? TruncateToInt((v.value - v.min) * width / span) : 0;
    return RECT{0, 0, right, height};
  }
  const int top = span > 0 ? TruncateToInt((v.max - v.value) * height / span) : height;
  return RECT{0, top, width, height};
}

RECT SliderFillRect(const RECT& bar, bool horizontal, const BarValue& v, SIZE thumb) {
  const int width = bar.right - bar.left, height = bar.bottom - bar.top;
  const double span = Span(v);
  if (horizontal) {
    // At the min without a range.
    const double along = span > 0 ? (width - thumb.cx) * (v.value - v.min) / span : 0;
    // Half the thumb moves the edge to the thumb's middle, and 0.5 rounds positive results. For a
    // bar 110 wide, a thumb of 10 and the value 50 of 0 to 100, 50 + 5 + 0.5 truncates to 55.
    return RECT{0, 0, TruncateToInt(along + thumb.cx / 2 + 0.5), height};
  }
  const double along = span > 0 ? (height - thumb.cy) * (v.max - v.value) / span : height - thumb.cy;
  return RECT{0, TruncateToInt(along + thumb.cy / 2 + 0.5), width, height};
}

RECT SliderThumbRect(const RECT& bar, bool horizontal, const BarValue& v, SIZE thumb) {
  const double span = Span(v);
  if (horizontal) {
    const int top = (bar.bottom + bar.top - thumb.cy) / 2;
    const double offset = span > 0 ? (v.value - v.min) * (bar.right - thumb.cx - bar.left) / span : 0;
    const int left = TruncateToInt(offset + bar.left);
    return RECT{left, top, left + thumb.cx, top + thumb.cy};
  }
  const int left = (bar.right - thumb.cx + bar.left) / 2;
  const double offset = span > 0 ? (v.value - v.min) * (bar.bottom - thumb.cy - bar.top) / span : 0;
  // Vertical values grow upwards, so the offset is taken from the lowest place the thumb can have.
  const int top = TruncateToInt((bar.bottom - thumb.cy) - offset);
  return RECT{left, top, left + thumb.cx, top + thumb.cy};
}

double SliderValueAt(const RECT& bar, bool horizontal, const BarValue& v, SIZE thumb, POINT point) {
  const int64_t span = static_cast<int64_t>(v.max) - v.min;
  if (horizontal) {
    const int half = thumb.cx / 2;
    if (point.x >= bar.right - half) return v.max;
    if (point.x <= bar.left + half) return v.min;
    const int track = (bar.right - bar.left) - thumb.cx;
    if (track <= 0 || span <= 0) return v.min;
    // The product is formed in 64 bits because a wide range times a pixel distance can overflow an
    // int. On a bar from 0 to 110 with a thumb of 10, the point 55 gives (55 - 5) * 100 / 100 = 50
    // for the range 0 to 100.
    return v.min + static_cast<double>((static_cast<int64_t>(point.x) - half - bar.left) * span) / track;
  }
  const int half = thumb.cy / 2;
  if (point.y >= bar.bottom - half) return v.min;
  if (point.y <= bar.top + half) return v.max;
  const int track = (bar.bottom - bar.top) - thumb.cy;
  if (track <= 0 || span <= 0) return v.min;
  return v.min + static_cast<double>((static_cast<int64_t>(bar.bottom) - half - point.y) * span) / track;
}

}  // namespace ui

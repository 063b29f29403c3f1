#pragma once

#include <windows.h>

namespace ui {

// The arithmetic of bars and thumbs, apart from any control. A range whose max is not above its
// min counts as a bar at its min, and a track no longer than its thumb puts every point at
// the min: neither divides by zero. Results far outside the int range saturate.

// A bar's range and value as the formulas read them.
struct BarValue {
  int min = 0;
  int max = 100;
  double value = 0;
};

// The filled part of a plain bar, relative to the bar's rectangle: from the left, or, for a
// vertical bar, from the bottom.
RECT ProgressFillRect(const RECT& bar, bool horizontal, const BarValue& bar_value);

// The filled part of a slider's bar: it reaches the middle of the thumb.
RECT SliderFillRect(const RECT& bar, bool horizontal, const BarValue& bar_value, SIZE thumb);

// The thumb in the coordinates of the bar's rectangle: centred across the bar, at the value's
// place along it (vertical sliders grow upwards).
RECT SliderThumbRect(const RECT& bar, bool horizontal, const BarValue& bar_value, SIZE thumb);

// The value a point on the bar stands for: the ends beyond half a thumb from either edge give
// min or max, the track between them is linear.
double SliderValueAt(const RECT& bar, bool horizontal, const BarValue& bar_value, SIZE thumb, POINT point);

// The nearest int of a double (truncated towards zero); NaN gives 0.
int TruncateToInt(double value);

}  // namespace ui

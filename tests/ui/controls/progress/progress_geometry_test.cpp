/*
 * Checks the arithmetic behind bars and sliders with tables of cases: the filled part, the thumb's
 * rectangle, the value under a point and the conversion to int. No control or window is needed, as
 * the functions get the bar, the range and the thumb size as arguments. BarValue lists the
 * minimum, the maximum and the value in that order. A thumb shortens the track: 110 pixels with a
 * 10-pixel thumb leave 100 for the range.
 */
#include "ui/controls/progress/progress_geometry.h"

#include <climits>
#include <cmath>

#include <gtest/gtest.h>

namespace {

using ui::BarValue;

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

TEST(ProgressGeometry, FilledParts) {
  struct Case {
    const char* name;
    RECT bar;
    bool horizontal;
    bool slider;
    BarValue value;
    RECT expected;
  };
  const SIZE thumb{10, 10};
  // Results are relative to the bar's own corner, so the offset 10, 5 drops out. Vertical fills
  // grow from the bottom: 37 percent of 200 is 74, and 200 - 74 = 126 is the top. A slider adds
  // half a thumb: 25 of 100 gives 25 + 5 = 30, and 110 - 30 = 80.
  const Case cases[] = {
      {"37 of 100 fills 74 of 200 from the left", {10, 5, 210, 25}, true, false, {0, 100, 37}, {0, 0, 74, 20}},
      {"vertical: from 126 to the bottom", {0, 10, 20, 210}, false, false, {0, 100, 37}, {0, 126, 20, 200}},
      {"fractions truncate", {0, 0, 7, 10}, true, false, {0, 3, 1}, {0, 0, 2, 10}},
      {"an empty range fills nothing", {0, 0, 200, 10}, true, false, {5, 5, 5}, {0, 0, 0, 10}},
      {"an inverted range fills nothing, vertical too", {0, 0, 20, 200}, false, false, {9, 3, 5}, {0, 200, 20, 200}},
      {"huge values saturate", {0, 0, 200, 10}, true, false, {0, 1, 1e300}, {0, 0, INT_MAX, 10}},
      {"slider: to the middle of the thumb", {0, 0, 110, 10}, true, true, {0, 100, 50}, {0, 0, 55, 10}},
      {"slider at min: half a thumb", {0, 0, 110, 10}, true, true, {0, 100, 0}, {0, 0, 5, 10}},
      {"vertical slider at 25 of 100", {0, 0, 10, 110}, false, true, {0, 100, 25}, {0, 80, 10, 110}},
      {"slider without a range sits at the min", {0, 0, 110, 10}, true, true, {7, 7, 7}, {0, 0, 5, 10}},
      {"vertical slider without a range sits at the min", {0, 0, 10, 110}, false, true, {7, 7, 7}, {0, 105, 10, 110}},
  };
  for (const Case& c : cases) {
    const RECT actual = c.slider ? ui::SliderFillRect(c.bar, c.horizontal, c.value, thumb)
                                 : ui::ProgressFillRect(c.bar, c.horizontal, c.value);
    EXPECT_TRUE(SameRect(actual, c.expected)) << c.name << ": " << Show(actual);
  }
}

TEST(ProgressGeometry, ThumbRectangles) {
  struct Case {
    const char* name;
    RECT bar;
    bool horizontal;
    BarValue value;
    SIZE thumb;
    RECT expected;
  };
  // Unlike the fills, these rectangles keep the bar's offset: 100 + 50 = 150. Vertically the value
  // counts from the bottom, so at 25 the top is 110 - 10 - 25 = 75. Across the bar, (21 - 8) / 2
  // is cut to 6.
  const Case cases[] = {
      {"value 50 on 110 pixels: 50 to 60", {0, 0, 110, 20}, true, {0, 100, 50}, {10, 10}, {50, 5, 60, 15}},
      {"offset bar: relative to the window like the bar", {100, 40, 210, 60}, true, {0, 100, 50}, {10, 10},
       {150, 45, 160, 55}},
      {"at max the thumb ends at the right", {0, 0, 110, 20}, true, {0, 100, 100}, {10, 10}, {100, 5, 110, 15}},
      {"vertical at min: at the bottom", {0, 0, 20, 110}, false, {0, 100, 0}, {10, 10}, {5, 100, 15, 110}},
      {"vertical at max: at the top", {0, 0, 20, 110}, false, {0, 100, 100}, {10, 10}, {5, 0, 15, 10}},
      {"vertical at 25", {0, 0, 20, 110}, false, {0, 100, 25}, {10, 10}, {5, 75, 15, 85}},
      {"no range: at the left", {0, 0, 110, 20}, true, {50, 50, 50}, {10, 10}, {0, 5, 10, 15}},
      {"no range, vertical: at the bottom", {0, 0, 20, 110}, false, {50, 10, 50}, {10, 10}, {5, 100, 15, 110}},
      {"odd sizes centre by integer halves", {0, 0, 110, 21}, true, {0, 100, 0}, {10, 8}, {0, 6, 10, 14}},
  };
  for (const Case& c : cases) {
    const RECT actual = ui::SliderThumbRect(c.bar, c.horizontal, c.value, c.thumb);
    EXPECT_TRUE(SameRect(actual, c.expected)) << c.name << ": " << Show(actual);
  }
}

TEST(ProgressGeometry, ValueFromPoint) {
  struct Case {
    const char* name;
    RECT bar;
    bool horizontal;
    BarValue range;
    SIZE thumb;
    POINT point;
    double expected;
  };
  const RECT wide{100, 0, 210, 20};
  const RECT tall{0, 100, 20, 210};
  // Half a thumb is taken off each end, so the wide track runs from x 105 to 205: x 130 is a
  // quarter, and 20 + 0.25 * 40 = 30. With a 12-pixel thumb on a shorter bar, a point half a thumb
  // from the min end gives max, and a nearer one gives min. The full int range spans 2^32 - 1, too
  // much for an int; half of that added to INT_MIN is -0.5.
  const Case cases[] = {
      {"past the right end: max", wide, true, {0, 100, 0}, {10, 10}, {205, 5}, 100},
      {"before the left end: min", wide, true, {0, 100, 0}, {10, 10}, {105, 5}, 0},
      {"middle of the track", wide, true, {0, 100, 0}, {10, 10}, {155, 5}, 50},
      {"a quarter, with a range from 20", wide, true, {20, 60, 0}, {10, 10}, {130, 5}, 30},
      {"vertical: the bottom is min", tall, false, {0, 100, 0}, {10, 10}, {5, 206}, 0},
      {"vertical: the top is max", tall, false, {0, 100, 0}, {10, 10}, {5, 104}, 100},
      {"vertical: a quarter up", tall, false, {0, 100, 0}, {10, 10}, {5, 180}, 25},
      {"no range: min, not a division by zero", wide, true, {40, 40, 0}, {10, 10}, {155, 5}, 40},
      {"inverted range: min", wide, true, {40, 10, 0}, {10, 10}, {155, 5}, 40},
      {"a track shorter than the thumb has only its ends", {0, 0, 10, 20}, true, {0, 100, 0}, {12, 10}, {6, 5}, 100},
      {"the same, vertical", {0, 0, 20, 8}, false, {0, 100, 0}, {10, 12}, {5, 4}, 0},
      {"the full int range does not overflow", wide, true, {INT_MIN, INT_MAX, 0}, {10, 10}, {155, 5}, -0.5},
  };
  for (const Case& c : cases) {
    const double actual = ui::SliderValueAt(c.bar, c.horizontal, c.range, c.thumb, c.point);
    EXPECT_TRUE(std::isfinite(actual)) << c.name;
    EXPECT_DOUBLE_EQ(actual, c.expected) << c.name;
  }
}

TEST(ProgressGeometry, TruncationSaturates) {
  // Converting NaN or an out-of-range double to int is undefined in C++, so the function settles
  // these itself: the nearest limit, or 0 for NaN. Fractions are cut towards zero, so -2.9 gives
  // -2 and not -3.
  EXPECT_EQ(ui::TruncateToInt(2.9), 2);
  EXPECT_EQ(ui::TruncateToInt(-2.9), -2);
  EXPECT_EQ(ui::TruncateToInt(1e12), INT_MAX);
  EXPECT_EQ(ui::TruncateToInt(-1e12), INT_MIN);
  EXPECT_EQ(ui::TruncateToInt(std::nan("")), 0);
}

}  // namespace

#include "ui/core/dpi_scaler.h"

#include <climits>

#include <gtest/gtest.h>

#include "ui/core/scoped_dpi.h"

namespace {

struct ValueCase {
  int percentage;
  bool adapt;
  int value;
  int expected;
};

TEST(DpiScaler, ScalesSingleValues) {
  const ValueCase cases[] = {
      {150, true, 1, 2},           // 1.5 rounds up
      {150, true, 3, 5},           // 4.5 rounds up
      {150, true, 10, 15},
      {150, true, 0, 0},
      {150, true, -1, -2},         // halves away from zero: callers scale only positive sizes
      {125, true, 7, 9},           // 8.75
      {125, true, 6, 8},           // 7.5
      {100, true, 17, 17},
      {200, false, 17, 17},        // no DPI awareness: nothing scales
      {150, true, INT_MAX, INT_MAX},  // saturates instead of turning into -1 ("stretch")
      {150, true, INT_MIN, INT_MIN},
      {150, true, 2000000000, INT_MAX},
  };
  for (const ValueCase& c : cases) {
    ScopedDpi dpi(c.percentage, c.adapt);
    EXPECT_EQ(ui::DpiScaler::Instance().Scale(c.value), c.expected)
        << c.value << " at " << c.percentage << "% adapt " << c.adapt;
  }
}

struct RectCase {
  int percentage;
  bool adapt;
  RECT rect;
  RECT expected;
};

TEST(DpiScaler, ScalesRectanglesBySizeFromTheScaledCorner) {
  const RectCase cases[] = {
      // Width 3 becomes 5 and is added to the scaled left: not the scaled right (6).
      {150, true, {1, 1, 4, 4}, {2, 2, 7, 7}},
      {150, true, {0, 0, 100, 50}, {0, 0, 150, 75}},
      {200, true, {-3, 5, 7, 6}, {-6, 10, 14, 12}},
      {150, false, {1, 1, 4, 4}, {1, 1, 4, 4}},
      {100, true, {1, 1, 4, 4}, {1, 1, 4, 4}},
  };
  for (const RectCase& c : cases) {
    ScopedDpi dpi(c.percentage, c.adapt);
    RECT rect = c.rect;
    ui::DpiScaler::Instance().ScaleRect(rect);
    EXPECT_TRUE(EqualRect(&rect, &c.expected))
        << c.percentage << "%: " << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
  }
}

TEST(DpiScaler, AFactorOfZeroOrBelowLeavesSizesUnscaled) {
  for (int percentage : {0, -50}) {
    ScopedDpi dpi(percentage);
    EXPECT_EQ(ui::DpiScaler::Instance().percentage(), 100);
    EXPECT_EQ(ui::DpiScaler::Instance().Scale(40), 40);
  }
}

TEST(DpiScaler, TheSystemVersionTestAnswersForVista) {
  // Every system this runs on is Vista or later; a far future minor version is not reached.
  EXPECT_TRUE(ui::IsWindowsVersionAtLeast(0));
  EXPECT_FALSE(ui::IsWindowsVersionAtLeast(99));
}

}  // namespace

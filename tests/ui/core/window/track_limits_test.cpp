/*
 * Checks how TrackLimits fills in a MINMAXINFO, the structure Windows passes with WM_GETMINMAXINFO
 * to ask for a window's size limits and maximised place. The structure starts with made-up system
 * values, so a field left alone can be told from one that was set.
 */
#include "ui/core/window/track_limits.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

constexpr POINT kSystemMin{112, 27};
constexpr POINT kSystemMax{1612, 912};

MINMAXINFO SystemInfo() {
  MINMAXINFO info = {};
  info.ptMinTrackSize = kSystemMin;
  info.ptMaxTrackSize = kSystemMax;
  return info;
}

bool Same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

TEST(TrackLimitsTest, SetSizesReplaceTheSystemsAndUnsetOnesKeepThem) {
  const RECT work{0, 0, 1600, 860};
  // The shadow adds 14 + 14 = 28 in each direction, so a stored part of 28 is a limit of 0,
  // meaning unset, while 228 is a real one and is kept with its shadow.
  const RECT shadow{14, 14, 14, 14};
  struct Case {
    SIZE min;
    SIZE max;
    POINT want_min;
    POINT want_max;
  } cases[] = {
      {{0, 0}, {0, 0}, kSystemMin, kSystemMax},                      // "mininfo" 0,0
      {{28, 28}, {28, 28}, kSystemMin, kSystemMax},                  // 0,0 stored with the shadow
      {{228, 178}, {528, 428}, {228, 178}, {528, 428}},
      {{228, 28}, {28, 428}, {228, kSystemMin.y}, {kSystemMax.x, 428}},  // one part set
  };
  for (const Case& c : cases) {
    MINMAXINFO info = SystemInfo();
    ui::TrackLimits{work, RECT{}, c.min, c.max, shadow}.ApplyTo(info);
    EXPECT_TRUE(Same(info.ptMinTrackSize, c.want_min)) << c.min.cx << "," << c.min.cy;
    EXPECT_TRUE(Same(info.ptMaxTrackSize, c.want_max)) << c.max.cx << "," << c.max.cy;
  }
}

TEST(TrackLimitsTest, MaximisedPlaceIsTheWorkAreaOrTheGivenRectangleInIt) {
  const RECT work{0, 30, 1600, 900};  // a task bar at the top
  MINMAXINFO info = SystemInfo();
  ui::TrackLimits{work, RECT{}, SIZE{}, SIZE{}, RECT{}}.ApplyTo(info);
  EXPECT_TRUE(Same(info.ptMaxPosition, POINT{0, 30}));
  EXPECT_TRUE(Same(info.ptMaxSize, POINT{1600, 870}));

  // The rectangle is relative to the work area: its top of 50 lands at 30 + 50 = 80.
  ui::TrackLimits{work, RECT{100, 50, 900, 650}, SIZE{}, SIZE{}, RECT{}}.ApplyTo(info);
  EXPECT_TRUE(Same(info.ptMaxPosition, POINT{100, 80}));
  EXPECT_TRUE(Same(info.ptMaxSize, POINT{800, 600}));

  // An empty rectangle is no rectangle.
  ui::TrackLimits{work, RECT{100, 50, 100, 650}, SIZE{}, SIZE{}, RECT{}}.ApplyTo(info);
  EXPECT_TRUE(Same(info.ptMaxSize, POINT{1600, 870}));
}

}  // namespace

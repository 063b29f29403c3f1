/*
 * Checks the scroll bar's arithmetic without a control or a window: metrics go in, the rectangles
 * of the two buttons and the thumb come out, and a drag in pixels becomes an offset in scroll
 * units. Bar fills the metrics and Text writes a rectangle as left,top,right,bottom, so that each
 * expectation is a short string and a failure prints readable numbers.
 */
#include <windows.h>

#include <cstdint>

#include <gtest/gtest.h>

#include "ui/controls/scroll_bar/scroll_bar_geometry.h"

namespace {

using ui::ScrollBarMetrics;

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// The thickness of 14 is also the length of a button where there is room, so a bar of 100 with
// both buttons leaves a track of 100 - 28 = 72.
ScrollBarMetrics Bar(RECT bar, bool horizontal, bool buttons, int64_t range, int64_t pos, int thumb_min = 30) {
  ScrollBarMetrics m;
  m.bar = bar;
  m.horizontal = horizontal;
  m.thickness = 14;
  m.show_button1 = m.show_button2 = buttons;
  m.range = range;
  m.pos = pos;
  m.thumb_min_length = thumb_min;
  return m;
}

TEST(ScrollBarGeometry, PartsFollowLengthRangeAndPosition) {
  const RECT v100{0, 0, 14, 100};
  // Two to the 40th does not fit in 32 bits. With a thumb of 30 the free way is 59970, and half of
  // it puts the thumb at 29985.
  const int64_t huge = int64_t{1} << 40;
  struct Case {
    const char* what;
    ScrollBarMetrics metrics;
    const char* button1;
    const char* button2;
    const char* thumb;
  } cases[] = {
      {"track 72, thumb 72*100/200", Bar(v100, false, true, 100, 0), "0,0,14,14", "0,86,14,100", "0,14,14,50"},
      {"half way: 14 + 36*50/100", Bar(v100, false, true, 100, 50), "0,0,14,14", "0,86,14,100", "0,32,14,68"},
      {"a huge range raises the thumb to its minimum", Bar(v100, false, true, 10000, 0), "0,0,14,14", "0,86,14,100",
       "0,14,14,44"},
      {"no range: the thumb fills the track", Bar(v100, false, true, 0, 0), "0,0,14,14", "0,86,14,100", "0,14,14,86"},
      {"no room: buttons share the length, no thumb", Bar(RECT{0, 0, 14, 20}, false, true, 100, 0), "0,0,14,10",
       "0,10,14,20", "0,0,0,0"},
      {"horizontal at the end", Bar(RECT{0, 0, 100, 14}, true, true, 100, 100), "0,0,14,14", "86,0,100,14",
       "50,0,86,14"},
      {"hidden buttons are empty at the ends", Bar(v100, false, false, 100, 100), "0,0,14,0", "0,100,14,100",
       "0,50,14,100"},
      {"a thumb longer than the track is pulled back to the second button", Bar(v100, false, true, 100, 0, 80),
       "0,0,14,14", "0,86,14,100", "0,6,14,86"},
      {"a long bar with a huge range does not overflow", Bar(RECT{0, 0, 14, 60000}, false, false, huge, huge / 2),
       "0,0,14,0", "0,60000,14,60000", "0,29985,14,30015"},
  };
  // The thumb is track * length / (length + range), raised to the minimum. For range 10000 that is
  // 72 * 100 / 10100 = 0, so 30 is used and the thumb ends at 44.
  for (const Case& c : cases) {
    const ui::ScrollBarParts parts = ui::LayOutScrollBar(c.metrics);
    EXPECT_EQ(Text(parts.button1), c.button1) << c.what;
    EXPECT_EQ(Text(parts.button2), c.button2) << c.what;
    EXPECT_EQ(Text(parts.thumb), c.thumb) << c.what;
  }
}

TEST(ScrollBarGeometry, DragOffsetScalesPixelsToUnitsAndNeverDividesByZero) {
  const ScrollBarMetrics m = Bar(RECT{0, 0, 14, 100}, false, true, 100, 0);
  const int travel = ui::ThumbTravel(m, ui::LayOutScrollBar(m).thumb);
  // The travel is the track less the thumb, 72 - 36.
  EXPECT_EQ(travel, 36);
  struct Case {
    int moved;
    int64_t range;
    int travel;
    int64_t offset;
  } cases[] = {{18, 100, 36, 50}, {-18, 100, 36, -50}, {7, 100, 36, 19}, {18, 100, 0, 0}, {1, int64_t{1} << 40, 1, int64_t{1} << 40}};
  // The offset is moved * range / travel with the fraction dropped: 7 * 100 / 36 gives 19. A
  // travel of 0, a thumb that fills its track, gives 0.
  for (const Case& c : cases) EXPECT_EQ(ui::DragOffset(c.moved, c.range, c.travel), c.offset) << c.moved << "/" << c.travel;
}

}  // namespace

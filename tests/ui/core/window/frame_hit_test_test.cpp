#include "ui/core/window/frame_hit_test.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

struct HitCase {
  POINT point;
  LRESULT expected;
};

// A 300 x 200 client area with a shadow of 10 on each side: the content is (10,10)-(290,190);
// resize borders 4,4,6,6 and a caption band 36 high, 50 in from the right (where the buttons
// sit, say), with a button at x >= 200 inside the band.
ui::FrameHitTest Frame(bool maximized) {
  return ui::FrameHitTest{RECT{10, 10, 290, 190}, RECT{4, 4, 6, 6}, RECT{0, 0, 50, 36}, maximized,
                          [](POINT p) { return p.x < 200; }};
}

TEST(FrameHitTestTest, BordersCornersCaptionAndShadow) {
  const HitCase cases[] = {
      {{5, 5}, HTCLIENT},          // the shadow neither resizes nor drags
      {{150, 9}, HTCLIENT},
      {{5, 100}, HTCLIENT},
      {{295, 100}, HTCLIENT},
      {{150, 195}, HTCLIENT},
      {{10, 10}, HTTOPLEFT},       // the top-left 4 x 4 corner
      {{13, 13}, HTTOPLEFT},
      {{14, 13}, HTTOP},
      {{150, 10}, HTTOP},          // the top 4 pixels
      {{150, 13}, HTTOP},
      {{285, 12}, HTTOPRIGHT},     // right border 6: x in (284, 290]
      {{284, 12}, HTTOP},
      {{290, 12}, HTTOPRIGHT},
      {{10, 100}, HTLEFT},
      {{13, 100}, HTLEFT},
      {{290, 100}, HTRIGHT},
      {{285, 100}, HTRIGHT},
      {{12, 185}, HTBOTTOMLEFT},   // bottom border 6: y in (184, 190]
      {{150, 185}, HTBOTTOM},
      {{150, 190}, HTBOTTOM},
      {{288, 188}, HTBOTTOMRIGHT},
      {{150, 14}, HTCAPTION},      // inside the band over a label
      {{150, 45}, HTCAPTION},
      {{150, 46}, HTCLIENT},       // below the band
      {{210, 20}, HTCLIENT},       // over the button
      {{245, 20}, HTCLIENT},       // right of the band
      {{150, 100}, HTCLIENT},
  };
  const ui::FrameHitTest frame = Frame(false);
  for (const HitCase& c : cases) {
    EXPECT_EQ(frame.At(c.point), c.expected) << c.point.x << "," << c.point.y;
  }
}

TEST(FrameHitTestTest, AMaximisedWindowHasNoResizeBorders) {
  const HitCase cases[] = {
      {{10, 10}, HTCAPTION},
      {{150, 12}, HTCAPTION},
      {{12, 100}, HTCLIENT},
      {{288, 188}, HTCLIENT},
      {{5, 5}, HTCLIENT},
      {{210, 20}, HTCLIENT},
  };
  const ui::FrameHitTest frame = Frame(true);
  for (const HitCase& c : cases) {
    EXPECT_EQ(frame.At(c.point), c.expected) << c.point.x << "," << c.point.y;
  }
}

TEST(FrameHitTestTest, NoControlUnderTheBandMeansNoDrag) {
  ui::FrameHitTest frame = Frame(false);
  frame.draggable = nullptr;
  EXPECT_EQ(frame.At(POINT{150, 20}), HTCLIENT);
  frame.draggable = [](POINT) { return false; };
  EXPECT_EQ(frame.At(POINT{150, 20}), HTCLIENT);
}

}  // namespace

#pragma once

#include <windows.h>

#include <functional>

namespace ui {

// What a frameless window answers WM_NCHITTEST with, from its markup root: resize borders
// ("sizebox") inside the content, a draggable caption band ("caption"), client everywhere else.
struct FrameHitTest {
  RECT content;    // client rectangle less the shadow, where the window visibly is
  RECT size_box;   // widths of the resize borders
  RECT caption;    // insets from the content's left and right, distances from its top
  bool maximized;  // a maximised window neither resizes nor has borders to grab
  // Whether the point of the caption band may drag the window (not over a button or an edit).
  std::function<bool(POINT)> draggable;

  // HTTOP, HTCAPTION, HTCLIENT... for a point in client coordinates.
  LRESULT At(POINT point) const;

 private:
  LRESULT BorderAt(POINT point) const;
};

}  // namespace ui

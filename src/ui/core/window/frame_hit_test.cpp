/*
 * Turns a point into a hit-test code: resize borders first, unless maximised, then the caption
 * band, and client for the rest.
 */
#include "ui/core/window/frame_hit_test.h"

namespace ui {

LRESULT FrameHitTest::BorderAt(POINT p) const {
  const RECT& r = content;
  const RECT& box = size_box;
  const bool left = p.x >= r.left && p.x < r.left + box.left;
  // The right edge itself still counts: with content from 0 to 100 and borders of 5, x 0 to 4 is
  // left and 96 to 100 right.
  const bool right = p.x > r.right - box.right && p.x <= r.right;
  if (p.y < r.top + box.top) {
    if (p.y < r.top) return HTCLIENT;  // the shadow: neither resizes nor drags
    return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
  }
  if (p.y > r.bottom - box.bottom) {
    if (p.y > r.bottom) return HTCLIENT;
    return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
  }
  if (p.x < r.left + box.left) return p.x < r.left ? HTCLIENT : HTLEFT;
  if (p.x > r.right - box.right) return p.x > r.right ? HTCLIENT : HTRIGHT;
  // Means no border was hit; At then goes on to the caption band.
  return HTNOWHERE;
}

LRESULT FrameHitTest::At(POINT p) const {
  if (!maximized) {
    const LRESULT border = BorderAt(p);
    if (border != HTNOWHERE) return border;
  }
  const RECT& r = content;
  const bool in_band = p.x >= r.left + caption.left && p.x < r.right - caption.right &&
                       p.y >= r.top + caption.top && p.y < r.top + caption.bottom;
  // An empty draggable leaves the band as client; calling it would throw.
  if (in_band && draggable && draggable(p)) return HTCAPTION;
  return HTCLIENT;
}

}  // namespace ui

/*
 * Compares two frames pixel by pixel and returns the bounding box of the differences; `before`
 * must hold at least as many pixels as `now`.
 */
#include "standin/renderer/frame_output.h"

#include <algorithm>
#include <cstring>

namespace standin {

bool ChangedRect(const PaintedFrame& now, const std::vector<uint32_t>& before, cef_rect_t& rect) {
  // The box starts inside out, so the first difference sets all its edges. Differences at (2,1)
  // and (5,3) give left 2, top 1, width 4, height 3.
  int left = now.width, top = now.height, right = -1, bottom = -1;
  for (int y = 0; y < now.height; ++y) {
    const uint32_t* a = &now.pixels[static_cast<size_t>(y) * now.width];
    const uint32_t* b = &before[static_cast<size_t>(y) * now.width];
    for (int x = 0; x < now.width; ++x) {
      if (a[x] == b[x]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = y;
    }
  }
  if (right < 0) return false;
  rect = {left, top, right - left + 1, bottom - top + 1};
  return true;
}

}  // namespace standin

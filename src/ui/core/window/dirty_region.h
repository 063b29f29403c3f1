#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

namespace ui {

// The parts of a window that wait to be repainted, as a few rectangles. Two rectangles whose
// union is hardly larger than both together become their union; past kMaxRects the pair whose
// union wastes the least is merged. So a change in one corner and another in the opposite one
// stay two small rectangles instead of their bounding box, the whole window. UI thread only.
class DirtyRegion {
 public:
  static constexpr size_t kMaxRects = 8;

  // Empty rectangles are ignored.
  void Add(const RECT& rect);
  bool IsEmpty() const { return rects_.empty(); }
  const std::vector<RECT>& rects() const { return rects_; }
  // The rectangle around all of them; empty when there is none.
  RECT Bounds() const;
  // Hands the rectangles out and empties the region.
  std::vector<RECT> Take();
  void Clear() { rects_.clear(); }

 private:
  // Merges `rect` into the list: with every rectangle it may join cheaply, then appends it.
  void Insert(RECT rect);
  void MergeCheapestPair();

  std::vector<RECT> rects_;
};

}  // namespace ui

#include "ui/core/window/dirty_region.h"

#include <cstdint>
#include <limits>

namespace ui {

namespace {

// A union may paint this much that neither rectangle asked for, beyond a quarter of what they
// cover: a few rows between two neighbouring lines of text are cheaper than a second pass.
constexpr int64_t kFreeWaste = 64 * 64;

int64_t Area(const RECT& rect) {
  return static_cast<int64_t>(rect.right - rect.left) * (rect.bottom - rect.top);
}

RECT Union(const RECT& a, const RECT& b) {
  RECT both;
  UnionRect(&both, &a, &b);
  return both;
}

// Pixels the two cover together.
int64_t Covered(const RECT& a, const RECT& b) {
  RECT overlap;
  const int64_t shared = IntersectRect(&overlap, &a, &b) ? Area(overlap) : 0;
  return Area(a) + Area(b) - shared;
}

// Pixels the union of the two paints that neither of them covers.
int64_t Waste(const RECT& a, const RECT& b) { return Area(Union(a, b)) - Covered(a, b); }

bool CheapToJoin(const RECT& a, const RECT& b) {
  const int64_t waste = Waste(a, b);
  return waste <= kFreeWaste || waste * 4 <= Covered(a, b);
}

}  // namespace

void DirtyRegion::Add(const RECT& rect) {
  if (IsRectEmpty(&rect)) return;
  Insert(rect);
  while (rects_.size() > kMaxRects) MergeCheapestPair();
}

void DirtyRegion::Insert(RECT rect) {
  // A union can reach rectangles that the parts could not: go round until nothing joins.
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < rects_.size(); ++i) {
      if (!CheapToJoin(rects_[i], rect)) continue;
      rect = Union(rects_[i], rect);
      rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
      joined = true;
      break;
    }
  }
  rects_.push_back(rect);
}

void DirtyRegion::MergeCheapestPair() {
  size_t first = 0, second = 1;
  int64_t least = std::numeric_limits<int64_t>::max();
  for (size_t i = 0; i < rects_.size(); ++i) {
    for (size_t j = i + 1; j < rects_.size(); ++j) {
      const int64_t waste = Waste(rects_[i], rects_[j]);
      if (waste >= least) continue;
      least = waste;
      first = i;
      second = j;
    }
  }
  const RECT joined = Union(rects_[first], rects_[second]);
  rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(second));
  rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(first));
  Insert(joined);
}

RECT DirtyRegion::Bounds() const {
  RECT bounds = {0, 0, 0, 0};
  for (const RECT& rect : rects_) bounds = IsRectEmpty(&bounds) ? rect : Union(bounds, rect);
  return bounds;
}

std::vector<RECT> DirtyRegion::Take() {
  std::vector<RECT> taken;
  taken.swap(rects_);
  return taken;
}

}  // namespace ui

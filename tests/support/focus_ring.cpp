/*
 * Measures how well a focus ring stands out in a picture of a control. MeasureRing walks the four
 * sides and, at each edge pixel, compares the ring's pixels with the face just inside it and the
 * surroundings just outside. It keeps the weakest contrast of each kind with its place, and the
 * share of crossings that reach the required contrast on both.
 */
#include "support/focus_ring.h"

#include <algorithm>
#include <cmath>

#include "ui/core/box/scrollable_box.h"
#include "ui/core/control/control.h"

namespace testing_support {

namespace {

double Linear(uint32_t channel) {
  // Takes the low byte only, so callers can pass a colour merely shifted. The formula turns an
  // sRGB value into linear light.
  const double c = static_cast<double>(channel & 0xFF) / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(uint32_t argb) {
  return 0.2126 * Linear(argb >> 16) + 0.7152 * Linear(argb >> 8) + 0.0722 * Linear(argb);
}

bool Inside(const PixelImage& image, POINT p) {
  return p.x >= 0 && p.y >= 0 && p.x < image.width && p.y < image.height;
}

// The best contrast of the ring's pixels (from `edge`, `depth` steps of `inward`) with `other`.
double BestAgainst(const PixelImage& image, POINT edge, POINT inward, int depth, uint32_t other) {
  // Stays 0 when no ring pixel lies in the image.
  double best = 0;
  for (int i = 0; i < depth; ++i) {
    const POINT p{edge.x + inward.x * i, edge.y + inward.y * i};
    if (Inside(image, p)) best = std::max(best, ContrastRatio(image.At(p.x, p.y), other));
  }
  return best;
}

void Keep(double value, POINT at, double& least, POINT& least_at) {
  // On a tie the place found first stays.
  if (value >= least) return;
  least = value;
  least_at = at;
}

}  // namespace

double ContrastRatio(uint32_t a, uint32_t b) {
  // The order of the colours does not matter. Black and white give 1.05 / 0.05 = 21, equal colours
  // 1.
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

RingContrast MeasureRing(const PixelImage& image, const RECT& place, int depth, int corner) {
  RingContrast result;
  struct Side {
    POINT from;    // the side's first edge pixel
    POINT along;   // the step along the side
    POINT inward;  // the step into the control
    int length;
  };
  const LONG width = place.right - place.left, height = place.bottom - place.top;
  // Right and bottom are exclusive, so those sides start one pixel further in.
  const Side sides[] = {{{place.left, place.top}, {1, 0}, {0, 1}, width},
                        {{place.left, place.bottom - 1}, {1, 0}, {0, -1}, width},
                        {{place.left, place.top}, {0, 1}, {1, 0}, height},
                        {{place.right - 1, place.top}, {0, 1}, {-1, 0}, height}};
  int marked = 0;
  for (const Side& side : sides) {
    // Corners are left out at both ends: length 20 and corner 3 leave n from 3 to 16, 14
    // crossings.
    for (int n = corner; n < side.length - corner; ++n) {
      const POINT edge{side.from.x + side.along.x * n, side.from.y + side.along.y * n};
      const POINT face{edge.x + side.inward.x * depth, edge.y + side.inward.y * depth};
      const POINT outside{edge.x - side.inward.x, edge.y - side.inward.y};
      // A crossing whose edge or face is outside the image is not counted at all.
      if (!Inside(image, edge) || !Inside(image, face)) continue;
      ++result.crossings;
      const double on_face = BestAgainst(image, edge, side.inward, depth, image.At(face.x, face.y));
      Keep(on_face, edge, result.face, result.face_at);
      // The highest possible ratio, so that at the image's border, with no pixel outside, the face
      // alone decides.
      double on_surroundings = 21;
      if (Inside(image, outside)) {
        on_surroundings = BestAgainst(image, edge, side.inward, depth, image.At(outside.x, outside.y));
        Keep(on_surroundings, edge, result.surroundings, result.surroundings_at);
      }
      if (std::min(on_face, on_surroundings) >= kFocusIndicatorContrast) ++marked;
    }
  }
  // Without crossings the share keeps its initial value, which avoids a division by zero.
  if (result.crossings > 0) result.marked = static_cast<double>(marked) / result.crossings;
  return result;
}

RECT ShownPlace(const ui::Control* control) {
  RECT place = control->GetPos();
  // Starts at the parent, as a box's own scrolling moves its children and not itself. Nested
  // offsets add up: top 120 in boxes scrolled by 50 and 10 shows at 60.
  for (const ui::Control* parent = control->GetParent(); parent; parent = parent->GetParent()) {
    if (auto* scrolling = dynamic_cast<const ui::ScrollableBox*>(parent)) {
      const SIZE offset = scrolling->GetScrollPos();
      OffsetRect(&place, -offset.cx, -offset.cy);
    }
  }
  return place;
}

}  // namespace testing_support

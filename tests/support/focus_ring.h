#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "support/golden_image.h"

namespace ui {
class Control;
}

namespace testing_support {

// The contrast ratio of two colours (0xAARRGGBB, alpha ignored) by their relative luminance, as
// accessibility guidelines measure it: 1 for equal colours, 21 for black on white.
double ContrastRatio(uint32_t a, uint32_t b);
// The least contrast those guidelines ask of a focus indicator.
constexpr double kFocusIndicatorContrast = 3.0;

// How the keyboard's ring stands out on a control shown at `place` in an opaque image. Across
// the ring (the `depth` pixels along the inside of the control's edge), at every pixel of the
// straight part of each side (`corner` pixels left out at each end), the best contrast a ring
// pixel has with the face (the pixel just inside the ring) and with the surroundings (the pixel
// just outside the control, where the image has it). Gives the least of those bests over all the
// sides, where it was, and the share of the places across the ring where both reach
// kFocusIndicatorContrast.
struct RingContrast {
  double face = 21;
  POINT face_at{-1, -1};
  double surroundings = 21;
  POINT surroundings_at{-1, -1};
  int crossings = 0;  // how many places across the ring were measured
  double marked = 0;  // the share of them that stand out from both
};
RingContrast MeasureRing(const PixelImage& image, const RECT& place, int depth, int corner);

// Where a control shows in its window: its place moved by the scroll of the boxes around it
// (children keep their unscrolled places). UI thread.
RECT ShownPlace(const ui::Control* control);

}  // namespace testing_support

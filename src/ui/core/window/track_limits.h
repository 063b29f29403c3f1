#pragma once

#include <windows.h>

namespace ui {

// The window's answer to WM_GETMINMAXINFO: where and how large it is when maximised, and its
// minimum and maximum track size from "mininfo" and "maxinfo".
struct TrackLimits {
  RECT work_area;       // of the nearest monitor, relative to that monitor's origin
  RECT maximized_rect;  // relative to the work area; empty: the whole work area
  SIZE min_size;        // shadow included; 0 in a part: the system's default
  SIZE max_size;
  RECT shadow;          // the shadow's width on each side (0 without a shadow)

  // Writes the set values into info and leaves the others as the system made them.
  void ApplyTo(MINMAXINFO& info) const;
};

}  // namespace ui

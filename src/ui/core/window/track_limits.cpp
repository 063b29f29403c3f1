#include "ui/core/window/track_limits.h"

namespace ui {

namespace {

// "mininfo" 0,0 is stored with the shadow added to nothing; a value equal to the shadow alone is
// therefore as unset as 0.
bool IsSet(LONG value, LONG shadow_alone) { return value != 0 && value != shadow_alone; }

void ApplySize(const SIZE& size, const RECT& shadow, POINT& target) {
  if (IsSet(size.cx, shadow.left + shadow.right)) target.x = size.cx;
  if (IsSet(size.cy, shadow.top + shadow.bottom)) target.y = size.cy;
}

}  // namespace

void TrackLimits::ApplyTo(MINMAXINFO& info) const {
  const RECT& m = maximized_rect;
  if (m.right - m.left > 0 && m.bottom - m.top > 0) {
    info.ptMaxPosition = POINT{work_area.left + m.left, work_area.top + m.top};
    info.ptMaxSize = POINT{m.right - m.left, m.bottom - m.top};
  } else {
    info.ptMaxPosition = POINT{work_area.left, work_area.top};
    info.ptMaxSize = POINT{work_area.right - work_area.left, work_area.bottom - work_area.top};
  }
  ApplySize(max_size, shadow, info.ptMaxTrackSize);
  ApplySize(min_size, shadow, info.ptMinTrackSize);
}

}  // namespace ui

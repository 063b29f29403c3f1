/*
 * Holds a width or height between a control's minimum and maximum.
 */
#include "ui/core/box/child_limits.h"

#include <algorithm>

#include "ui/core/control/control.h"

namespace ui {

namespace {

int Clamp(int value, int minimum, int maximum) {
  value = std::max(value, minimum);
  // Applied last, so the maximum wins: minimum 50 and maximum 30 give 30.
  if (maximum >= 0) value = std::min(value, maximum);
  return value;
}

}  // namespace

int ClampWidth(const Control* child, int width) {
  return Clamp(width, child->GetMinWidth(), child->GetMaxWidth());
}

int ClampHeight(const Control* child, int height) {
  return Clamp(height, child->GetMinHeight(), child->GetMaxHeight());
}

}  // namespace ui

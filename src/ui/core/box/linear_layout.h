#pragma once

#include "ui/core/box/layout.h"

namespace ui {

// Stacks the children along one axis: stretch children share what the fixed ones leave, the
// first of them taking one pixel each of the rounding remainder; across the axis each child is
// aligned on its own. Float children are placed as the overlay places them.
class LinearLayout : public Layout {
 public:
  SIZE ArrangeChild(const std::vector<Control*>& children, RECT rect) override;
  SIZE SizeByChild(const std::vector<Control*>& children, SIZE available) override;

 protected:
  explicit LinearLayout(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
};

// Top to bottom.
class VLayout : public LinearLayout {
 public:
  VLayout() : LinearLayout(true) {}
};

// Left to right.
class HLayout : public LinearLayout {
 public:
  HLayout() : LinearLayout(false) {}
};

}  // namespace ui

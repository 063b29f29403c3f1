#pragma once

#include "ui/core/box/linear_layout.h"

namespace ui {

// The layout of a virtual list box: while the box has virtual rows it reports their whole height
// and has the box place its pool on the rows in view instead of stacking the elements; otherwise
// it is the vertical layout. Its size estimate is the vertical layout's.
class VirtualLayout : public VLayout {
 public:
  SIZE ArrangeChild(const std::vector<Control*>& children, RECT rect) override;
};

}  // namespace ui

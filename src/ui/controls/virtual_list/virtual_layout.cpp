/*
 * Hands arrangement to the owning box when it has virtual rows; the width reported is the given
 * rectangle's either way, only the height differs.
 */
#include "ui/controls/virtual_list/virtual_layout.h"

#include "ui/controls/virtual_list/virtual_list_box.h"

namespace ui {

SIZE VirtualLayout::ArrangeChild(const std::vector<Control*>& children, RECT rect) {
  const LONG width = rect.right - rect.left;
  auto* box = dynamic_cast<VirtualListBox*>(GetOwner());
  if (!box || !box->HasVirtualRows()) return SIZE{width, VLayout::ArrangeChild(children, rect).cy};
  box->ReArrangeChild(false);
  return SIZE{width, box->GetVirtualHeight()};
}

}  // namespace ui

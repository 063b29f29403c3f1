#pragma once

#include <memory>
#include <vector>

#include "ui/core/control/control.h"

namespace ui {

// A control that owns an ordered list of children. This is the part the control model relies
// on: children bound to the window and the box, searches over the subtree, and the scroll
// position of scrolling boxes. Layouts extend it.
class Box : public Control {
 public:
  Box();
  ~Box() override;

  void SetWindowAndParent(Window* window, Box* parent, bool init) override;
  Control* FindControl(const FindControlCallback& callback, void* data, UINT flags,
                       POINT scroll_pos = POINT{0, 0}) override;

  // Takes ownership; binds the child to this box and its window. False for null.
  virtual bool Add(Control* control);
  virtual int GetCount() const { return static_cast<int>(items_.size()); }
  virtual Control* GetItemAt(size_t index) const { return index < items_.size() ? items_[index] : nullptr; }

  // Scrolling boxes: whether a scroll bar with a range is shown, and the scroll position.
  virtual bool HasVScrollRange() const { return false; }
  virtual bool HasScrollRange() const { return false; }
  virtual SIZE GetScrollPos() const { return SIZE{0, 0}; }

 protected:
  std::vector<Control*> items_;
};

}  // namespace ui

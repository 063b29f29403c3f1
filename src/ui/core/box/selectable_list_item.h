#pragma once

namespace ui {

// Marks a control as a list item that a box's FindSelectable may choose; the list item control
// derives from it.
class SelectableListItem {
 public:
  virtual ~SelectableListItem() = default;
};

}  // namespace ui

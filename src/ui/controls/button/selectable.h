#pragma once

namespace ui {

// The selected state of a check box, option or list item, whichever base it is built on: an
// option group holds both forms, and its walk must reach each member's own Selected.
class Selectable {
 public:
  virtual bool IsSelected() const = 0;
  // Changes the state; send_event asks for the select (42) or unselect (43) event.
  virtual void Selected(bool select, bool send_event) = 0;

 protected:
  ~Selectable() = default;
};

}  // namespace ui

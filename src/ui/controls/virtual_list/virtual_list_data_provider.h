#pragma once

namespace ui {

class Control;

// What a virtual list box shows, supplied by the application: how many rows there are, a new
// element control for the pool, and the data of one row put into an element. Not owned by the
// box; it must outlive the box's use of it.
class VirtualListDataProvider {
 public:
  virtual ~VirtualListDataProvider() = default;

  // A new element; the box owns it once added.
  virtual Control* CreateElement() = 0;
  // Puts the data of row index into element.
  virtual void FillElement(Control* element, int index) = 0;
  // The number of rows; below 0 counts as 0.
  virtual int GetElementCount() = 0;
};

}  // namespace ui

#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace ui {

class Box;
class Control;

// Places a box's children and estimates the box's size from theirs. This one is the overlay:
// every child is placed on its own inside the box by its margin and alignment. Owned by its box;
// the box pointer is only a back reference.
class Layout {
 public:
  Layout() = default;
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;
  virtual ~Layout() = default;

  // "padding" and "childmargin"; false for a name that is not a layout setting.
  virtual bool SetAttribute(const std::wstring& name, const std::wstring& value);
  // Places the visible children inside rect (the box's rectangle less the padding); returns the
  // extent they use.
  virtual SIZE ArrangeChild(const std::vector<Control*>& children, RECT rect);
  // The size the box needs for its children, padding included.
  virtual SIZE SizeByChild(const std::vector<Control*>& children, SIZE available);
  virtual RECT GetPadding() const { return padding_; }
  virtual void SetPadding(RECT padding, bool scale);
  virtual int GetChildMargin() const { return child_margin_; }
  // Always DPI-scaled.
  virtual void SetChildMargin(int margin);

  void SetOwner(Box* owner) { owner_ = owner; }
  Box* GetOwner() const { return owner_; }

  // Places one child alone in rect by its margin and alignment; (0, 0) for a hidden child,
  // otherwise its size without margins.
  static SIZE SetFloatPos(Control* child, RECT rect);

 protected:
  // Asks the owner to be laid out again after a setting changed.
  void ArrangeOwner();

 private:
  RECT padding_ = {0, 0, 0, 0};
  int child_margin_ = 0;
  Box* owner_ = nullptr;
};

}  // namespace ui

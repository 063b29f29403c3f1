#pragma once

#include "ui/controls/list/list_container_element.h"

namespace MainComponents {

// The dot of one poster in the carousel's dot row (skin main/scroll_dot.xml). The window keeps
// the dot's button btn_dot in it and disables that button on the poster shown, so that it shows
// its disabled ("filled") image. UI thread only.
class ScrollDot : public ui::ListContainerElement {
 public:
  ui::Control* button() const { return button_; }
  void SetButton(ui::Control* button) { button_ = button; }

 private:
  ui::Control* button_ = nullptr;
};

}  // namespace MainComponents

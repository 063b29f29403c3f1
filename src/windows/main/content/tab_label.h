#pragma once

#include "ui/controls/label/label.h"
#include "ui/controls/list/list_container_element.h"

namespace MainComponents {

// One header of the news tabs (skin main/tab_label.xml): the group's name in tab_name over the
// bar tab_line. Its children take no mouse, so the header itself hears the hover and lights the
// name up. The window fills it, inserts it into tab_labels, calls Init, and marks the chosen
// header. UI thread only.
class TabLabel : public ui::ListContainerElement {
 public:
  // Finds tab_name (when it is a label) and tab_line, and attaches the hover handlers.
  void Init();

  ui::Label* name() const { return name_; }
  ui::Control* line() const { return line_; }

 private:
  bool OnMouseEnter(ui::EventArgs* event);
  bool OnMouseLeave(ui::EventArgs* event);

  ui::Label* name_ = nullptr;
  ui::Control* line_ = nullptr;
};

}  // namespace MainComponents

#pragma once

#include "ui/controls/label/label.h"
#include "ui/controls/list/list_container_element.h"

namespace SettingComponents {

// A tab header of the settings window: a list item holding its name label, which is drawn
// disabled (dark) on the highlighted tab and enabled (grey) on the others.
class TabLabel : public ui::ListContainerElement {
 public:
  ui::LabelTemplate<ui::Control>* nameLabel = nullptr;
};

}  // namespace SettingComponents

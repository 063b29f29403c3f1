#include "ui/core/window/caption_pass_through.h"

#include "ui/controls/button/button.h"

namespace ui {

bool IsCaptionPassThrough(Control* control) {
  return dynamic_cast<ButtonTemplate<Control>*>(control) != nullptr ||
         dynamic_cast<ButtonTemplate<Box>*>(control) != nullptr;
}

}  // namespace ui

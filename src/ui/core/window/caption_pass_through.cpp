/*
 * Decides by run-time type, so classes derived from either button template or from RichEdit count
 * too; a null control gives false.
 */
#include "ui/core/window/caption_pass_through.h"

#include "ui/controls/button/button.h"
#include "ui/controls/rich_edit/rich_edit.h"

namespace ui {

bool IsCaptionPassThrough(Control* control) {
  return dynamic_cast<ButtonTemplate<Control>*>(control) != nullptr ||
         dynamic_cast<ButtonTemplate<Box>*>(control) != nullptr || dynamic_cast<RichEdit*>(control) != nullptr;
}

}  // namespace ui

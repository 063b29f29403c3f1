#include "windows/dialog/enter_key.h"

#include "ui/controls/button/button.h"
#include "ui/controls/button/selectable.h"
#include "ui/controls/combo/combo.h"
#include "ui/core/window/window.h"

bool FocusTakesEnter(const ui::Window& window) {
  ui::Control* focus = window.GetFocus();
  if (!focus || !focus->IsKeyboardEnabled()) return false;
  if (dynamic_cast<ui::Combo*>(focus)) return true;
  // Check boxes, options and list items are buttons too, but Enter does not toggle them here.
  if (dynamic_cast<ui::Selectable*>(focus)) return false;
  return dynamic_cast<ui::ButtonTemplate<ui::Control>*>(focus) || dynamic_cast<ui::ButtonTemplate<ui::Box>*>(focus);
}

#pragma once

#include "ui/controls/label/label.h"

namespace ui {

// A label that space and return activate, centred by default ("Button", "ButtonBox").
// Instantiated for Control and Box only (button.cpp).
template <typename InheritType = Control>
class ButtonTemplate : public LabelTemplate<InheritType> {
 public:
  ButtonTemplate();

  bool IsAllowTabStop() const override;

 protected:
  // Mouse events go to the parent while mouse input is off; space and return activate; the
  // context menu becomes the menu event (23) or nothing.
  void HandleEvent(EventArgs& event) override;
};

using Button = ButtonTemplate<Control>;
using ButtonBox = ButtonTemplate<Box>;

extern template class ButtonTemplate<Control>;
extern template class ButtonTemplate<Box>;

}  // namespace ui

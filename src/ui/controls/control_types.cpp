#include "ui/controls/control_types.h"

#include "ui/controls/button/button.h"
#include "ui/controls/button/check_box.h"
#include "ui/controls/button/option.h"
#include "ui/controls/label/label.h"
#include "ui/core/markup/control_factory.h"

namespace ui {

void RegisterControlTypes() {
  // Each control type adds its line here as it is built.
  ControlFactory::Register(L"Label", [] { return new LabelTemplate<Control>(); });
  ControlFactory::Register(L"LabelBox", [] { return new LabelTemplate<Box>(); });
  ControlFactory::Register(L"Button", [] { return new ButtonTemplate<Control>(); });
  ControlFactory::Register(L"ButtonBox", [] { return new ButtonTemplate<Box>(); });
  ControlFactory::Register(L"CheckBox", [] { return new CheckBoxTemplate<Control>(); });
  ControlFactory::Register(L"CheckBoxBox", [] { return new CheckBoxTemplate<Box>(); });
  ControlFactory::Register(L"Option", [] { return new OptionTemplate<Control>(); });
  ControlFactory::Register(L"OptionBox", [] { return new OptionTemplate<Box>(); });
}

}  // namespace ui

#include "ui/controls/control_types.h"

#include "ui/core/markup/control_factory.h"

namespace ui {

void RegisterControlTypes() {
  // Each control type adds its line here as it is built, for example:
  //   ControlFactory::Register(L"Label", [] { return new LabelTemplate<Control>(); });
}

}  // namespace ui

#include "ui/controls/control_types.h"

#include "ui/controls/progress/circle_progress.h"
#include "ui/controls/progress/progress.h"
#include "ui/controls/progress/slider.h"
#include "ui/core/markup/control_factory.h"

namespace ui {

void RegisterControlTypes() {
  // Each control type adds its line here as it is built, for example:
  //   ControlFactory::Register(L"Label", [] { return new LabelTemplate<Control>(); });
  ControlFactory::Register(L"Progress", [] { return new Progress(); });
  ControlFactory::Register(L"Slider", [] { return new Slider(); });
  ControlFactory::Register(L"CircleProgress", [] { return new CircleProgress(); });
}

}  // namespace ui

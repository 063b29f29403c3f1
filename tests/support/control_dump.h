#pragma once

#include <functional>
#include <string>

namespace ui {
class Control;
}

namespace testing_support {

// A control tree as text for comparing with the expected one: each control as label gives it,
// the children of a box in brackets after it, separated by commas ("VBox:a[Control:b,Label]");
// "null" for none.
std::string DumpControls(const ui::Control* control, const std::function<std::string(const ui::Control&)>& label);

}  // namespace testing_support
